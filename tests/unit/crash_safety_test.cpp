// A writer killed at random moments: whatever moment it dies at, the file is
// whole and holds every value whose write had returned.
#include "timekeeping/IniStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace horolan;
using namespace horolan::test;

namespace {

constexpr std::uint32_t LastFlag = 0x80000000u;

// Writes data/k<n>=n and then init/last=n for n = first, first + 1, ... and
// reports each write on the pipe once it has returned.
[[noreturn]] void writeUntilKilled(const QString &path, int reportFd, std::uint32_t first)
{
    IniStore store(path);
    for (std::uint32_t n = first;; ++n) {
        store.writeInteger("data", "k" + QString::number(n), n);
        if (::write(reportFd, &n, sizeof n) != sizeof n)
            ::_exit(2);
        store.writeInteger("init", "last", n);
        const std::uint32_t last = n | LastFlag;
        if (::write(reportFd, &last, sizeof last) != sizeof last)
            ::_exit(2);
    }
}

} // namespace

TEST(CrashSafety, AWriterKilledAtRandomMomentsLosesNoReturnedWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("user.ini");
    std::mt19937 random(4711);
    std::uint32_t next = 0;
    std::int64_t lastReturned = -1;
    std::vector<std::uint32_t> returnedKeys;
    int killedMidWrite = 0;

    // Sixty kills at least; on a loaded machine (slow fsync) more, until the writer has got somewhere.
    int round = 0;
    for (; round < 60 || (returnedKeys.size() <= 60u && round < 600); ++round) {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            writeUntilKilled(path, fds[1], next);
        }
        ::close(fds[1]);
        ::usleep(useconds_t(500 + random() % 25000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own";

        std::uint32_t report;
        while (::read(fds[0], &report, sizeof report) == sizeof report) {
            if (report & LastFlag) {
                lastReturned = report & ~LastFlag;
            } else {
                returnedKeys.push_back(report);
                next = report + 1;
            }
        }
        ::close(fds[0]);

        // Every line whole: a torn write would show as a broken line.
        const QByteArray content = readAll(path);
        static const QRegularExpression line(QStringLiteral("^(\\[init\\]|\\[data\\]|k\\d+=\\d+|last=\\d+)$"));
        for (const QByteArray &text : content.split('\n').mid(0, content.count('\n')))
            ASSERT_TRUE(line.match(QString::fromLatin1(text)).hasMatch())
                << "round " << round << ": " << text.toStdString();
        ASSERT_TRUE(content.isEmpty() || content.endsWith('\n'));

        const IniStore store(path);
        for (std::uint32_t key : returnedKeys)
            ASSERT_EQ(store.readInteger("data", "k" + QString::number(key), -1), key) << "round " << round;
        if (lastReturned >= 0) {
            ASSERT_GE(store.readInteger("init", "last", -1), lastReturned) << "round " << round;
        }
        // A write that was under way may have landed although it did not report.
        if (store.valueExists("data", "k" + QString::number(next)))
            ++killedMidWrite, ++next;
    }
    EXPECT_GT(returnedKeys.size(), 60u) << "the writer hardly ran";
    std::printf("%zu returned writes over %d kills, %d writes landed unreported\n", returnedKeys.size(), round,
                killedMidWrite);
}
