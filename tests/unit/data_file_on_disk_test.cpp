// The data file as the file system gives it: something that is not a regular
// file, a symbolic link, what a killed rewrite left behind, a new file's mode.
#include "statistics/StatisticsBuilder.h"
#include "TestSupport.h"
#include "timekeeping/TimeKeeping.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace horolan;
using namespace horolan::test;

namespace {

// The real calls, with the temporary files made and the files removed written down.
struct RecordingOps : FileOps {
    // Both lists keep the order of the calls.
    QList<QByteArray> temporaries, removed;
    int createTemp(QByteArray &pathTemplate) override
    {
        // Recorded after the call, so the list holds the name as the call left it in its argument.
        // A failed attempt is listed too.
        const int fd = FileOps::createTemp(pathTemplate);
        temporaries << pathTemplate;
        return fd;
    }
    bool remove(const QByteArray &path) override
    {
        // Recorded whatever the outcome, so the list shows attempts and not just successes.
        removed << path;
        return FileOps::remove(path);
    }
};

// Follows links to the file behind them and keeps the permission bits with setuid, setgid and
// sticky. A file that cannot be examined gives 0, which matches none of the modes expected here.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Needs lstat: stat would follow the link and never report one.
bool isLink(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Hidden and System are needed to see dot files and links whose target is gone.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// GoogleTest builds a new object for each test, so each starts with a folder of its own and with
// clocks at noon on 15 March 2026.
class DataFileOnDisk : public ::testing::Test, protected DataFileSetting {};

// A FIFO would block the open until a writer comes, a device would give bytes
// without end: both are refused before a byte is read, at start (the fatal
// file error) and in the statistics (a file without dates).
TEST_F(DataFileOnDisk, WhatIsNoRegularFileIsRefusedAtOnceAndNothingIsRead)
{
    const QString fifo = dir.filePath("fifo.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A writer that stays open with bytes waiting: what a reader took would be gone.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
    // On Linux, opening a FIFO for reading and writing does not wait for a second party. The same
    // descriptor can therefore put the bytes in and later look whether they are still there.
    ASSERT_GE(writer, 0);
    const QByteArray waiting = "[init]\nstartdata=01.03.2026\nstopdata=15.03.2026\n";
    ASSERT_EQ(::write(writer, waiting.constData(), size_t(waiting.size())), waiting.size());
    const QString linkToFifo = dir.filePath("link.ini");
    ASSERT_TRUE(QFile::link(fifo, linkToFifo));

    const struct {
        const char *name;
        QString path;
    } cases[] = {
        {"a FIFO", fifo},
        {"a link to a FIFO", linkToFifo},
        {"a character device", QStringLiteral("/dev/zero")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The time covers both the start and the statistics, so neither may wait or read for long.
        QElapsedTimer clock;
        clock.start();
        TimeKeeping tk(ticks, days, format);
        tk.openDataFile(c.path);
        EXPECT_TRUE(tk.dataFileFailed());
        const Statistics s = BuildStatistics(c.path, format, CellFormat::Hours, 2026);
        EXPECT_TRUE(s.error().isEmpty());
        EXPECT_TRUE(s.summary().empty());
        // A file without dates gives this header even though 2026 was passed in.
        EXPECT_EQ(s.header(1), QStringLiteral("1.2003"));
        EXPECT_LT(clock.elapsed(), 1000);
    }

    // The buffer is far larger than the 48 bytes waiting, so one read fetches them all and a
    // smaller count means that someone took some. Had they all been taken, the non-blocking
    // descriptor would return -1 instead of hanging.
    QByteArray left(4096, '\0');
    EXPECT_EQ(::read(writer, left.data(), size_t(left.size())), waiting.size()) << "the FIFO was read";
    ::close(writer);
    // The refusal must leave the link itself alone as well.
    EXPECT_TRUE(QFileInfo(linkToFifo).isSymLink());
}

TEST_F(DataFileOnDisk, ALinkIsWrittenThroughToItsTarget)
{
    QDir(dir.path()).mkdir("store");
    // The first link is always user.ini, the path that is opened. In the last case the target does
    // not exist, so the file has to be created at the far end of the link.
    const struct {
        const char *name;
        QStringList links; // each pointing at the next, the last at the target
        QString target;
        bool targetExists;
    } cases[] = {
        {"a link beside its target", {"user.ini"}, "real.ini", true},
        {"a relative link into another folder", {"user.ini"}, "store/real.ini", true},
        {"a chain of two links", {"user.ini", "store/middle.ini"}, "store/real.ini", true},
        {"a link to no file yet", {"user.ini"}, "store/new.ini", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so what the previous one left must go first. Removing a link
        // removes the link and not its target.
        for (const QString &name : entriesOf(dir.filePath("store")))
            QFile::remove(dir.filePath("store/" + name));
        QFile::remove(path);
        QFile::remove(dir.filePath("real.ini"));
        const QString target = dir.filePath(c.target);
        if (c.targetExists) {
            writeAll(target, "; kept\n[data]\n14.03.2026=1\n");
            ::chmod(QFile::encodeName(target).constData(), 0640);
        }
        // A link is made before the thing it names, which symbolic links allow. In the chain,
        // user.ini gets the text store/middle.ini, and store/middle.ini gets just real.ini, as
        // that is read from inside store.
        for (int i = 0; i < c.links.size(); ++i) {
            const QString next = i + 1 < c.links.size() ? dir.filePath(c.links[i + 1]) : target;
            // Relative, as a user would make it: from the link's own folder.
            const QString from = dir.filePath(c.links[i]);
            ASSERT_TRUE(QFile::link(QFileInfo(from).dir().relativeFilePath(next), from));
        }

        RecordingOps ops;
        TimeKeeping tk(ticks, days, format, ops);
        tk.openDataFile(path);
        ASSERT_FALSE(tk.dataFileFailed());
        // Ninety minutes on the tick source are booked as 1.5 hours on the fixed day.
        ticks.advanceMinutes(90);
        tk.tick();

        for (const QString &link : c.links)
            EXPECT_TRUE(isLink(dir.filePath(link))) << link.toStdString();
        // An existing file keeps its comment and its old day, the new day joins the [data]
        // section, and [init] follows at the end because it was missing. In a new file [init]
        // comes first, as the dates are written before any time is booked.
        const QByteArray dates = "[init]\nstopdata=15.03.2026\nstartdata=15.03.2026\n";
        EXPECT_EQ(readAll(target), c.targetExists ? "; kept\n[data]\n14.03.2026=1\n15.03.2026=1.5\n" + dates
                                                  : dates + "[data]\n15.03.2026=1.5\n");
        EXPECT_EQ(modeOf(target), c.targetExists ? 0640u : 0600u);
        ASSERT_FALSE(ops.temporaries.isEmpty());
        // A rename works only within one file system, so the temporary file belongs beside the
        // final target and not beside the link.
        for (const QByteArray &temp : ops.temporaries)
            EXPECT_EQ(QFileInfo(QFile::decodeName(temp)).absolutePath(), QFileInfo(target).absolutePath());
        // The store in memory must agree with the bytes on the disk.
        EXPECT_EQ(tk.dataFile()->readString("data", "15.03.2026", ""), "1.5");
    }
}

TEST_F(DataFileOnDisk, AStartRemovesTheLeftoversOfKilledRewritesAndNothingElse)
{
    // A leftover is named with a dot, the data file's name, another dot and six letters or digits.
    // The other names each miss this in one way or more: five or seven characters, a hyphen,
    // another file's name, no leading dot, or something after the six.
    const QStringList leftovers = {".user.ini.AbC123", ".user.ini.zZ09Qx"};
    const QStringList others = {".user.ini.AbC12", ".user.ini.AbC1234",    ".user.ini.Ab-123", ".other.ini.AbC123",
                                "user.ini.AbC123", ".user.ini.AbC123.bak", "notes.txt"};
    for (const QString &name : leftovers + others)
        writeAll(dir.filePath(name), "[data]\n01.01.2026=1\n");
    // These two names fit the pattern, but a folder and a link are not regular files and must
    // stay.
    QDir(dir.path()).mkdir(".user.ini.DirDir");
    ASSERT_TRUE(QFile::link(dir.filePath("notes.txt"), dir.filePath(".user.ini.LnkLnk")));
    writeAll(path, "[init]\nstartdata=01.03.2026\n");

    RecordingOps ops;
    TimeKeeping tk(ticks, days, format, ops);
    tk.openDataFile(path);
    ASSERT_FALSE(tk.dataFileFailed());

    QStringList expected = others + QStringList{".user.ini.DirDir", ".user.ini.LnkLnk", "user.ini"};
    expected.sort();
    EXPECT_EQ(entriesOf(dir.path()), expected);
    QStringList removed;
    // The folder's listing cannot show a removal that was tried and failed; the recorded calls
    // can, so they must name the two leftovers and nothing more.
    for (const QByteArray &p : ops.removed)
        removed << QFileInfo(QFile::decodeName(p)).fileName();
    removed.sort();
    EXPECT_EQ(removed, leftovers);
}

TEST_F(DataFileOnDisk, ANewDataFileIsPrivateAndAnExistingOneKeepsItsMode)
{
    // Under this mask a file created with the usual 0666 would end as 0644, so 0600 shows that the
    // mode was chosen on purpose. The mask belongs to the whole process and is put back at the
    // end.
    const mode_t previous = ::umask(022);
    TimeKeeping fresh(ticks, days, format);
    fresh.openDataFile(path);
    ASSERT_FALSE(fresh.dataFileFailed());
    EXPECT_EQ(modeOf(path), 0600u);

    const QString shared = dir.filePath("shared.ini");
    writeAll(shared, "[init]\nstartdata=01.03.2026\n");
    ::chmod(QFile::encodeName(shared).constData(), 0644);
    TimeKeeping existing(ticks, days, format);
    // The private mode is for new files: a user who shares an existing one must not lose that by a
    // start.
    existing.openDataFile(shared);
    ASSERT_FALSE(existing.dataFileFailed());
    EXPECT_EQ(modeOf(shared), 0644u);
    ::umask(previous);
}
