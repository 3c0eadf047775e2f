#include "app/DataFileLock.h"
#include "settings/Options.h"
#include "shell/TForm1.h"

#include "WidgetTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace horolan::test;

// Each start found a lock folder of its own (another user's /tmp folder, an
// environment without XDG_RUNTIME_DIR): the data file's lock still keeps the
// second one from counting into the same file.
TEST(DataFileLock, ASecondStartOnTheSameDataFileEndsWithoutTouchingIt)
{
    TestEnvironment t;
    horolan::Options options;
    TForm1 first(t.env, options);
    ASSERT_FALSE(first.IsSecondInstance);
    first.TimerInitTimer();
    const QByteArray before = readAll(t.env.dataFilePath);

    // Reached through a link, it is the same file.
    const QString link = t.dir.filePath("link.ini");
    ASSERT_TRUE(QFile::link(t.env.dataFilePath, link));
    for (const QString &path : {t.env.dataFilePath, link}) {
        TestEnvironment other;
        other.env.dataFilePath = path;
        horolan::Options otherOptions;
        TForm1 second(other.env, otherOptions);
        EXPECT_TRUE(second.IsSecondInstance) << path.toStdString();
        second.FormDestroy();
    }
    EXPECT_EQ(readAll(t.env.dataFilePath), before);

    struct stat lock {};
    ASSERT_EQ(::stat(QFile::encodeName(DataFileLock::lockPath(t.env.dataFilePath)).constData(), &lock), 0);
    EXPECT_EQ(lock.st_mode & 0777, 0600u);
    first.FormDestroy();
    TForm1 next(t.env, options); // released with the first
    EXPECT_FALSE(next.IsSecondInstance);
}
