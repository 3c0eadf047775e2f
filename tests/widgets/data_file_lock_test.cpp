#include "app/DataFileLock.h"
#include "settings/Options.h"
#include "shell/TForm1.h"

#include "WidgetTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace horolan::test;

// Each start found a lock folder of its own (another user's /tmp folder, an
// environment without XDG_RUNTIME_DIR): the data file's lock still keeps the
// second one from counting into the same file.
TEST(DataFileLock, ASecondStartOnTheSameDataFileEndsWithoutTouchingIt)
{
    TestEnvironment t;
    Program first(t.env);
    ASSERT_FALSE(first.isSecondInstance());
    runStartSequence(first);
    const QByteArray before = readAll(t.env.dataFilePath);

    // Reached through a link, it is the same file.
    const QString link = t.dir.filePath("link.ini");
    ASSERT_TRUE(QFile::link(t.env.dataFilePath, link));
    for (const QString &path : {t.env.dataFilePath, link}) {
        TestEnvironment other;
        other.env.dataFilePath = path;
        Program second(other.env);
        EXPECT_TRUE(second.isSecondInstance()) << path.toStdString();
        second.end();
    }
    EXPECT_EQ(readAll(t.env.dataFilePath), before);

    struct stat lock {};
    ASSERT_EQ(::stat(QFile::encodeName(DataFileLock::lockPath(t.env.dataFilePath)).constData(), &lock), 0);
    EXPECT_EQ(lock.st_mode & 0777, 0600u);
    first.session().end();
    Program next(t.env); // released with the first
    EXPECT_FALSE(next.isSecondInstance());
}

namespace {

// The descriptor's access mode as the kernel has it, for the open file whose
// link in /proc/self/fd names path.
std::optional<int> accessModeOfOpenFile(const QString &path)
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t length = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        if (length <= 0 || QByteArray(target, length) != QFile::encodeName(path))
            continue;
        const QByteArray info = readAll(QStringLiteral("/proc/self/fdinfo/") + fd);
        for (const QByteArray &line : info.split('\n'))
            if (line.startsWith("flags:"))
                return int(line.mid(6).trimmed().toInt(nullptr, 8) & O_ACCMODE);
    }
    return std::nullopt;
}

} // namespace

// Held through a read-only descriptor: an open for writing would keep the
// file system from being remounted read-only.
TEST(DataFileLock, IsHeldReadOnlyAndAReadOnlyLockFileOfOurOwnServes)
{
    TestEnvironment t;
    const QString lock = DataFileLock::lockPath(t.env.dataFilePath);
    writeAll(lock, "");
    ::chmod(QFile::encodeName(lock).constData(), 0400);
    Program program(t.env);
    ASSERT_FALSE(program.isSecondInstance());
    EXPECT_FALSE(program.session().timeKeeping().dataFileFailed());
    EXPECT_EQ(accessModeOfOpenFile(lock), O_RDONLY);
    program.session().end();
}

// Whatever was planted at the lock's name, the start does not run without
// the lock, says why on stderr and in the "File Error" box, and leaves the
// data file as it was. Someone else's lock held open is no sign of another
// start of ours either: it is reported as not ours, not as "in use".
TEST(DataFileLock, ALockThatIsNotARegularFileOfOurOwnIsAFatalFileErrorNamingIt)
{
    struct Case {
        const char *what;
        const char *why;
        std::function<void(const QString &lock, const QString &dir)> plant;
    } const cases[] = {
        {"a folder", "is not a regular file", [](const QString &l, const QString &) { QDir().mkdir(l); }},
        {"a FIFO", "is not a regular file",
         [](const QString &l, const QString &) { ::mkfifo(QFile::encodeName(l).constData(), 0600); }},
        {"a link to a file", "is a symbolic link",
         [](const QString &l, const QString &d) {
             writeAll(d + "/elsewhere", "");
             QFile::link(d + "/elsewhere", l);
         }},
        {"a dangling link", "is a symbolic link",
         [](const QString &l, const QString &d) { QFile::link(d + "/nothing", l); }},
        {"another user's 0644 file", "belongs to another user",
         [](const QString &l, const QString &) {
             writeAll(l, "");
             ::chmod(QFile::encodeName(l).constData(), 0644);
             EXPECT_EQ(::chown(QFile::encodeName(l).constData(), 65534, 65534), 0);
         }},
    };
    if (::geteuid() != 0)
        GTEST_SKIP() << "planting another user's file takes root";
    for (bool heldOpen : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (heldOpen ? ", held open by its owner" : ""));
            TestEnvironment t;
            const QByteArray days = "[init]\nstartdata=01.03.2026\n[data]\n14.03.2026=3\n";
            writeAll(t.env.dataFilePath, days);
            const QString lock = DataFileLock::lockPath(t.env.dataFilePath);
            c.plant(lock, t.dir.path());
            UniqueFd holder;
            if (heldOpen) {
                holder.reset(::open(QFile::encodeName(lock).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
                if (holder.valid())
                    ::flock(holder.get(), LOCK_EX | LOCK_NB);
            }

            testing::internal::CaptureStderr();
            Program program(t.env);
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(program.isSecondInstance()) << "not \"in use\": the lock proves nothing";
            EXPECT_TRUE(program.session().timeKeeping().dataFileFailed());
            const QString &problem = program.session().timeKeeping().dataFileProblem();
            EXPECT_TRUE(problem.contains(lock) && problem.contains(QLatin1String(c.why))) << problem.toStdString();
            EXPECT_NE(said.find("horolan: " + problem.toStdString() + "\n"), std::string::npos) << said;
            program.session().end();
            EXPECT_EQ(readAll(t.env.dataFilePath), days);
        }
    }
}

// The fatal box of the start sequence (one per process: it ends the loop).
TEST(DataFileLock, TheFileErrorBoxSaysWhyTheLockCannotServe)
{
    TestEnvironment t;
    const QString lock = DataFileLock::lockPath(t.env.dataFilePath);
    QFile::link(t.env.dataFilePath, lock);
    Program program(t.env);
    MessageBoxAnswer answer;
    runStartSequence(program);
    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(answer.title, "File Error");
    EXPECT_EQ(answer.icon, QMessageBox::Warning);
    EXPECT_EQ(answer.text,
              "Cannot write to " + t.env.dataFilePath + "\nThe lock file " + lock + " is a symbolic link; remove it.");
    EXPECT_FALSE(tickTimer(program.session())->isActive());
    EXPECT_FALSE(QFileInfo::exists(t.env.dataFilePath));
}
