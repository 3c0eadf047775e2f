/*
 * Exercises the guard against a second running program, using temporary folders in place of the
 * user's own. A file lock decides which start is the first, and a Unix socket in the same folder
 * carries a later start's request to bring up the first one's window. Several tests end in the
 * same round trip, a refused start whose request still arrives, to show that the holder keeps
 * working after whatever was done to it. The later tests cover the choice of the folder that holds
 * both files, judged by owner, type and mode bits. Standard error is captured wherever a message,
 * or its absence, is part of the result.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Needed where a test runs as root, which alone may hand a folder to this id or switch to it.
constexpr uid_t OtherUser = 65534;

QString socketName(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("horolan-2.socket"));
}

// The path must fit into sun_path with at least one byte to spare, because the copy leaves out the
// terminator and relies on the zeroed struct to supply it.
sockaddr_un addressOf(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return address;
}

// A socket bound to the name; listening only when asked, with the given backlog.
UniqueFd boundSocket(const QString &path, int backlog = -1)
{
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = addressOf(path);
    EXPECT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address), 0) << strerror(errno);
    // Zero is a real backlog, so "bound but not listening" is a negative value. Connecting to such
    // a socket is refused although its file exists.
    if (backlog >= 0) {
        EXPECT_EQ(::listen(fd.get(), backlog), 0);
    }
    return fd;
}

// What an instance killed at the wrong moment leaves: a socket file nobody listens on.
void leaveStaleSocket(const QString &path)
{
    // The returned descriptor is dropped at the end of this statement. Closing a Unix socket does
    // not unlink its name, so the file stays behind as it would after a crash.
    boundSocket(path);
}

struct Stat {
    bool exists = false;
    struct stat st {};
};
// Uses lstat so that a symbolic link is reported as itself and not as its target. A failed call
// leaves exists false and st zeroed.
Stat lstatOf(const QString &path)
{
    Stat result;
    result.exists = ::lstat(QFile::encodeName(path).constData(), &result.st) == 0;
    return result;
}

// The whole round trip runs in one process and one thread. The request has to be sent successfully
// before the holder handles it, since wait() runs the event loop and returns true for a signal
// that arrives during the wait.
void requestReachesHolder(const QTemporaryDir &dir, SingleInstance &holder)
{
    // Connected before the request is made, so that the signal cannot slip past.
    QSignalSpy shown(&holder, &SingleInstance::showRequested);
    SingleInstance second(dir.path());
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(second.askFirstInstanceToShow());
    EXPECT_TRUE(shown.wait(3000));
}

} // namespace

TEST(SingleInstance, ASecondStartIsRefusedAndRaisesTheFirst)
{
    QTemporaryDir dir;
    // On the heap so that the holder can be destroyed in the middle of the test while the folder
    // stays.
    auto first = std::make_unique<SingleInstance>(dir.path());
    ASSERT_TRUE(first->acquire());
    requestReachesHolder(dir, *first);
    const Stat socket = lstatOf(socketName(dir));
    ASSERT_TRUE(socket.exists);
    EXPECT_TRUE(S_ISSOCK(socket.st.st_mode));
    // The mask drops the file type bits and keeps the permissions: read and write for the owner,
    // nothing for anyone else.
    EXPECT_EQ(socket.st.st_mode & 0777, 0600u);

    // The lock and the socket go with their holder; the next start is the first.
    first.reset();
    EXPECT_FALSE(lstatOf(socketName(dir)).exists);
    SingleInstance third(dir.path());
    ASSERT_TRUE(third.acquire());
    requestReachesHolder(dir, third);
}

TEST(SingleInstance, WhatACrashLeftAtTheSocketsNameDoesNotBlock)
{
    // Each entry puts something at the socket's path before the first start. No lock is held in
    // either case, so acquire() has to succeed and the name has to be usable again.
    const std::vector<std::pair<const char *, std::function<void(const QString &)>>> leftovers = {
        {"a socket nobody listens on", leaveStaleSocket},
        {"a plain file",
         [](const QString &path) {
             // Opening for writing creates an empty file, which is closed when the lambda returns.
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
    };
    for (const auto &[what, leave] : leftovers) {
        SCOPED_TRACE(what);
        QTemporaryDir dir;
        leave(socketName(dir));
        testing::internal::CaptureStderr();
        SingleInstance first(dir.path());
        ASSERT_TRUE(first.acquire());
        // Replacing a leftover is routine and must not print a warning.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        requestReachesHolder(dir, first);
    }
}

// Lock and socket fail separately: without a socket the first start still owns the lock, reports
// the lost ability once at the start, and keeps later starts out.
TEST(SingleInstance, AFailedListenIsReportedAndTheHolderStillRuns)
{
    const std::vector<std::pair<const char *, QString>> folders = {
        {"a folder at the socket's name", QStringLiteral("")},
        {"a path too long for a socket address", QString(110, u'x')},
    };
    for (const auto &[what, sub] : folders) {
        SCOPED_TRACE(what);
        QTemporaryDir dir;
        const QString folder = sub.isEmpty() ? dir.path() : dir.filePath(sub);
        ASSERT_TRUE(QDir().mkpath(folder));
        if (sub.isEmpty()) {
            // The inner folder keeps the one at the socket's name from being empty, so that a
            // plain unlink or rmdir cannot clear it away.
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/horolan-2.socket/kept")));
        }

        testing::internal::CaptureStderr();
        SingleInstance first(folder);
        EXPECT_TRUE(first.acquire());
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find("cannot listen on"), std::string::npos) << report;
        EXPECT_NE(report.find("a later start cannot bring this window up"), std::string::npos) << report;

        SingleInstance second(folder);
        // Refused by the lock alone, as nothing is listening here.
        EXPECT_FALSE(second.acquire());
    }
}

// The test plays the holder itself by taking the lock directly, then varies what a caller finds at
// the socket's name. In all three cases the request must fail with a message and not hang.
TEST(SingleInstance, AHolderThatDoesNotAnswerIsGivenUpWithinAboutASecond)
{
    const std::vector<std::pair<const char *, std::function<std::vector<UniqueFd>(const QString &)>>> holders = {
        {"no socket", [](const QString &) { return std::vector<UniqueFd>{}; }},
        {"a socket it does not listen on",
         [](const QString &path) {
             std::vector<UniqueFd> held;
             held.push_back(boundSocket(path));
             return held;
         }},
        {"a full backlog it never takes",
         [](const QString &path) {
             std::vector<UniqueFd> held;
             // With a backlog of 0 the queue of waiting connections fills after very few clients,
             // and nobody accepts them.
             held.push_back(boundSocket(path, 0));
             const sockaddr_un address = addressOf(path);
             for (int i = 0; i < 64; ++i) {
                 // Nonblocking, because a blocking connect to a full queue would wait here for
                 // good. The nonblocking one fails with EAGAIN, which is the sign that the queue
                 // is full.
                 UniqueFd client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
                 if (::connect(client.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
                     EXPECT_EQ(errno, EAGAIN);
                     return held;
                 }
                 // Kept with the listening socket, so that all the descriptors stay open while the
                 // request is made.
                 held.push_back(std::move(client));
             }
             ADD_FAILURE() << "the backlog never filled";
             return held;
         }},
    };
    for (const auto &[what, makeHolder] : holders) {
        SCOPED_TRACE(what);
        QTemporaryDir dir;
        const UniqueFd lock(
            ::open(QFile::encodeName(dir.filePath("horolan-2.lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        // flock locks belong to the open file, not to the process, so this one conflicts with the
        // lock that the SingleInstance below tries to take through its own open.
        ASSERT_EQ(::flock(lock.get(), LOCK_EX | LOCK_NB), 0);
        // Has to outlive the request below, or its sockets would close and the case would turn
        // into another one.
        const std::vector<UniqueFd> holder = makeHolder(socketName(dir));

        SingleInstance second(dir.path());
        EXPECT_FALSE(second.acquire());
        QElapsedTimer clock;
        // Started after acquire(), so that the request alone is timed. The bound of 3000 ms leaves
        // a slow machine room beyond the second in the test's name.
        clock.start();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(second.askFirstInstanceToShow());
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_NE(report.find("did not answer"), std::string::npos) << report;
    }
}

TEST(SingleInstance, ARequestFromAnotherUserIsIgnored)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.acquire());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    // Open the way that the private folder and the socket's mode close, so
    // that only the check of the peer's user stands between.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    // On Linux, connecting needs write permission on the socket file and search permission on its
    // folder, hence 0666 here and 0711 above.
    ASSERT_EQ(::chmod(QFile::encodeName(socketName(dir)).constData(), 0666), 0);

    const sockaddr_un address = addressOf(socketName(dir));
    // Giving up root cannot be undone, so a child process does it and the test keeps its own user.
    const pid_t child = ::fork();
    // The child leaves through _exit on every path, so it never runs the destructors that would
    // remove the folder under the parent. Its exit code tells which step failed: 2 for the change
    // of user, 3 for connecting, 4 for writing.
    if (child == 0) {
        // The group goes first: once the user has changed, the process no longer has the right to
        // change its group.
        if (::setgid(OtherUser) != 0 || ::setuid(OtherUser) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            ::_exit(3);
        ::_exit(::write(fd, "show\n", 5) == 5 ? 0 : 4);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Without this check a request that was never sent would look like one that was ignored.
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user could not send its request";

    EXPECT_FALSE(shown.wait(300));
    requestReachesHolder(dir, first);
    // This spy has watched from the start, so a count of 1 is the own user's request just made and
    // nothing from the other user.
    EXPECT_EQ(shown.count(), 1);
}

TEST(SingleInstance, TheFallbackFolderIsUsedOnlyWhenItIsTheUsersOwnAndPrivate)
{
    // With used set, the fallback must be chosen; otherwise the cache folder must be. The second
    // path given to make is a spare place for a link's target.
    struct Case {
        const char *what;
        std::function<void(const QString &fallback, const QString &other)> make;
        bool used;
        bool rootOnly = false;
    };
    const std::vector<Case> cases = {
        {"missing: made", [](const QString &, const QString &) {}, true},
        {"own, 0700", [](const QString &f, const QString &) { ::mkdir(QFile::encodeName(f).constData(), 0700); }, true},
        {"own, 0755",
         [](const QString &f, const QString &) {
             ::mkdir(QFile::encodeName(f).constData(), 0700);
             ::chmod(QFile::encodeName(f).constData(), 0755);
         },
         false},
        {"a link to an own 0700 folder",
         [](const QString &f, const QString &other) {
             ::mkdir(QFile::encodeName(other).constData(), 0700);
             // The target would pass every check by itself, so a refusal shows that the link is
             // judged and not followed.
             ASSERT_EQ(::symlink(QFile::encodeName(other).constData(), QFile::encodeName(f).constData()), 0);
         },
         false},
        {"a plain file",
         [](const QString &f, const QString &) {
             QFile file(f);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         false},
        {"another user's, 0700",
         [](const QString &f, const QString &) {
             ::mkdir(QFile::encodeName(f).constData(), 0700);
             ASSERT_EQ(::chown(QFile::encodeName(f).constData(), OtherUser, OtherUser), 0);
         },
         false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rootOnly && ::geteuid() != 0)
            continue;
        QTemporaryDir dir;
        const QString fallback = dir.filePath("tmp-horolan");
        // Neither this folder nor its parent exists yet, so choosing it includes making both.
        const QString cache = dir.filePath("cache/horolan");
        c.make(fallback, dir.filePath("elsewhere"));
        const Stat before = lstatOf(fallback);

        testing::internal::CaptureStderr();
        // The empty first argument stands for a missing runtime folder, which makes the fallback
        // the first candidate.
        const QString chosen = SingleInstance::chooseFolder(QString(), fallback, cache);
        const std::string report = testing::internal::GetCapturedStderr();

        EXPECT_EQ(chosen, c.used ? fallback : cache);
        const Stat folder = lstatOf(chosen);
        ASSERT_TRUE(folder.exists);
        EXPECT_TRUE(S_ISDIR(folder.st.st_mode));
        EXPECT_EQ(folder.st.st_uid, ::geteuid());
        EXPECT_EQ(folder.st.st_mode & 0777, 0700u);
        if (c.used) {
            EXPECT_EQ(report, "");
        } else {
            // Passing over the fallback must be reported with the path used instead.
            EXPECT_NE(report.find(QFile::encodeName(cache).toStdString()), std::string::npos) << report;
            // Somebody else's folder, or the user's own odd one, is left as it was.
            const Stat after = lstatOf(fallback);
            EXPECT_EQ(after.st.st_mode, before.st.st_mode);
            EXPECT_EQ(after.st.st_uid, before.st.st_uid);
        }
    }
}

// The cache folder is the last candidate. An own folder that is too open is narrowed to 0700,
// unlike the fallback, which is passed over; a link is refused and leaves no folder at all.
TEST(SingleInstance, TheCacheFolderIsMadePrivateOrNotUsed)
{
    QTemporaryDir dir;
    const QString fallback = dir.filePath("tmp-horolan");
    ::mkdir(QFile::encodeName(fallback).constData(), 0755);
    ::chmod(QFile::encodeName(fallback).constData(), 0755);

    const QString cache = dir.filePath("cache/horolan");
    ASSERT_TRUE(QDir().mkpath(cache));
    ::chmod(QFile::encodeName(cache).constData(), 0755);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SingleInstance::chooseFolder(QString(), fallback, cache), cache);
    // The text is not checked, but the capture has to end before the next one can begin.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(lstatOf(cache).st.st_mode & 0777, 0700u);

    const QString linked = dir.filePath("cache/linked");
    ASSERT_EQ(::symlink(QFile::encodeName(cache).constData(), QFile::encodeName(linked).constData()), 0);
    testing::internal::CaptureStderr();
    // An empty result means that no folder qualified, even though the link leads to the folder
    // accepted just above.
    EXPECT_EQ(SingleInstance::chooseFolder(QString(), fallback, linked), QString());
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("does not check for another running instance"), std::string::npos) << report;
}

TEST(SingleInstance, APrivateRuntimeFolderComesFirst)
{
    QTemporaryDir dir;
    const QString runtime = dir.filePath("runtime");
    const QString fallback = dir.filePath("tmp-horolan");
    const QString cache = dir.filePath("cache/horolan");
    ::mkdir(QFile::encodeName(runtime).constData(), 0700);
    EXPECT_EQ(SingleInstance::chooseFolder(runtime, fallback, cache), runtime);
    ::chmod(QFile::encodeName(runtime).constData(), 0755);
    // The fallback does not exist at this point, so it is made and chosen, and the cache folder is
    // not needed.
    EXPECT_EQ(SingleInstance::chooseFolder(runtime, fallback, cache), fallback);
}

TEST(SingleInstance, TheDefaultFolderWithoutARuntimeFolderIsPrivateToTheUser)
{
    // The variable belongs to the whole test process, so it is put back before the first ASSERT,
    // which could leave the function early. A null value means it was not set, as opposed to set
    // but empty.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    testing::internal::CaptureStderr();
    const QString folder = SingleInstance::defaultFolder();
    testing::internal::GetCapturedStderr();
    if (!saved.isNull())
        qputenv("XDG_RUNTIME_DIR", saved);
    ASSERT_FALSE(folder.isEmpty());
    const Stat st = lstatOf(folder);
    ASSERT_TRUE(st.exists);
    EXPECT_TRUE(S_ISDIR(st.st.st_mode));
    EXPECT_EQ(st.st.st_uid, ::geteuid());
    EXPECT_EQ(st.st.st_mode & 0777, 0700u);
}
