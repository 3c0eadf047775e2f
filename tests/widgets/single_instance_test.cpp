#include "app/SingleInstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(SingleInstance, ASecondHolderIsRefusedAndItsRequestReachesTheFirst)
{
    QTemporaryDir dir;
    auto first = std::make_unique<SingleInstance>(dir.path());
    ASSERT_TRUE(first->acquire());
    QSignalSpy shown(first.get(), &SingleInstance::showRequested);

    SingleInstance second(dir.path());
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(second.askFirstInstanceToShow());
    EXPECT_TRUE(shown.wait(3000));

    // The lock goes with its holder; the socket file left behind does not block.
    first.reset();
    SingleInstance third(dir.path());
    EXPECT_TRUE(third.acquire());
}

TEST(SingleInstance, TheFallbackFolderIsPrivateToTheUser)
{
    qunsetenv("XDG_RUNTIME_DIR");
    const QString folder = SingleInstance::defaultFolder();
    ASSERT_FALSE(folder.isEmpty());
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
