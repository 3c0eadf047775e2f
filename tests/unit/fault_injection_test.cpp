// Writes that fail the way devices and file systems fail: the error names the
// file, the file keeps its old content whole, the tallies follow the tick's
// failure rules, and the next tick succeeds once the fault is gone.
#include "timekeeping/FileOps.h"
#include "TestSupport.h"
#include "timekeeping/TimeKeeping.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cctype>
#include <cerrno>
#include <functional>
#include <sys/stat.h>

using namespace horolan;
using namespace horolan::test;

namespace {

// A file layer whose chosen calls fail with a chosen errno, without touching the disk.
class FailingOps : public FileOps {
public:
    // Each call has its own bit, so one fault can make several calls fail together, as 1 | 2 does
    // for CreateTemp and OpenExisting.
    enum Call { None = 0, CreateTemp = 1, OpenExisting = 2, Write = 4, Sync = 8, Rename = 16 };
    int failing = None;
    int error = EIO;

    // The template is left unfilled on a failure, and -1 stands in for the descriptor, as with the
    // system call.
    int createTemp(QByteArray &pathTemplate) override
    {
        return fails(CreateTemp) ? -1 : FileOps::createTemp(pathTemplate);
    }
    int openExisting(const QByteArray &path) override { return fails(OpenExisting) ? -1 : FileOps::openExisting(path); }
    bool writeAll(int fd, const QByteArray &content) override
    {
        // The check comes first and short-circuits, so a failing write leaves the target's bytes
        // alone, also when the descriptor is that of the existing file.
        return !fails(Write) && FileOps::writeAll(fd, content);
    }
    bool sync(int fd) override { return !fails(Sync) && FileOps::sync(fd); }
    bool rename(const QByteArray &from, const QByteArray &to) override
    {
        return !fails(Rename) && FileOps::rename(from, to);
    }

private:
    bool fails(Call call) const
    {
        if (!(failing & call))
            return false;
        // Set right before the return, so that a caller reading errno finds the chosen code, as
        // after a real system call.
        errno = error;
        return true;
    }
};

// A fault is a pair of actions, one to bring it about and one to lift it. Both get the layer and
// the path, because some faults lie in the layer and one lies in the file's own mode.
struct Fault {
    const char *name;
    std::function<void(FailingOps &, const QString &path)> on;
    std::function<void(FailingOps &, const QString &path)> off;
};

// GoogleTest finds this by argument-dependent lookup and prints the fault's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const Fault &fault, std::ostream *out)
{
    *out << fault.name;
}

auto injected(int calls, int error)
{
    // Captured by value, since the returned function outlives this call in the table of faults.
    return [calls, error](FailingOps &ops, const QString &) {
        ops.failing = calls;
        ops.error = error;
    };
}

void cleared(FailingOps &ops, const QString &)
{
    // An empty mask is enough: the error code is read only when a call fails.
    ops.failing = FailingOps::None;
}

// EIO on the temporary file must fail the write by itself. The EACCES rows also block a step of
// the in-place rewrite, either the opening or the writing of the existing file. The last row
// leaves the layer alone and changes the real file's permissions.
const Fault faults[] = {
    {"open of the temporary file", injected(FailingOps::CreateTemp, EIO), cleared},
    {"folder closed and file closed", injected(FailingOps::CreateTemp | FailingOps::OpenExisting, EACCES), cleared},
    {"write of the temporary file", injected(FailingOps::Write, EIO), cleared},
    {"full disk", injected(FailingOps::Write, ENOSPC), cleared},
    {"folder closed and the in-place rewrite failing", injected(FailingOps::CreateTemp | FailingOps::Write, EACCES),
     cleared},
    {"fsync", injected(FailingOps::Sync, EIO), cleared},
    {"rename", injected(FailingOps::Rename, EBUSY), cleared},
    {"read-only file", [](FailingOps &, const QString &path) { ::chmod(QFile::encodeName(path).constData(), 0444); },
     [](FailingOps &, const QString &path) { ::chmod(QFile::encodeName(path).constData(), 0644); }},
};

} // namespace

class FaultInjectionTest : public ::testing::TestWithParam<Fault>, protected DataFileSetting {
protected:
    // Declared before tk, which is constructed with it, so the layer is built first and destroyed
    // last.
    FailingOps ops;
    TimeKeeping tk{ticks, days, format, ops};

    void SetUp() override
    {
        // The stored hours add up to 3, with 1 of them on the 15th; the sums expected in the tests
        // start from there.
        writeAll(path, "[init]\nstartdata=01.03.2026\nstopdata=14.03.2026\n[data]\n14.03.2026=2\n15.03.2026=1\n");
    }
    void tick() { tk.tick(); }
    void inject() { GetParam().on(ops, path); }
    void clear() { GetParam().off(ops, path); }
    // The failing tick: its error names the file and the file is left as it was.
    void expectFailedTick()
    {
        // Taken before the tick, so the comparison covers the whole file and not only the key
        // being written.
        const QByteArray before = readAll(path);
        try {
            tick();
            ADD_FAILURE() << "the tick reported no error";
        } catch (const WriteError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), "Unable to write to " + path);
        }
        EXPECT_EQ(readAll(path), before);
        // Hidden files are listed too, so a leftover with a leading dot would also show.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"user.ini"})
            << "a temporary file was left behind";
    }
    // Reads the file afresh, apart from tk's tallies, and "missing" tells an absent key from an
    // empty value.
    QString stored(const char *section, const char *key) { return IniStore(path).readString(section, key, "missing"); }
};

TEST_P(FaultInjectionTest, AtStartTheFirstWriteFailsAndTheFileStaysWhole)
{
    const QByteArray before = readAll(path);
    inject();
    // Opening reports the failure through a flag instead of an exception, and still keeps the path
    // as the data file.
    tk.openDataFile(path);
    EXPECT_TRUE(tk.dataFileFailed());
    EXPECT_EQ(tk.dataFile()->fileName(), path);
    EXPECT_EQ(readAll(path), before);
}

TEST_P(FaultInjectionTest, AFailedDayWriteKeepsTheTalliesAndTheNextTickStoresThem)
{
    tk.openDataFile(path);
    ASSERT_FALSE(tk.dataFileFailed());
    // No minutes have passed, so this tick leaves the 15th at 1.
    tick();
    ASSERT_EQ(stored("data", "15.03.2026"), "1");

    inject();
    // Half an hour on top of 1 today and 3 in total gives the 1.5 and 3.5 expected below.
    ticks.advanceMinutes(30);
    expectFailedTick();
    EXPECT_EQ(tk.figures().todayHours, 1.5); // credited, though not stored
    EXPECT_EQ(tk.figures().monthHours, 3.5);
    EXPECT_EQ(tk.figures().totalHours, 3.5);

    clear();
    // The stored 2 is 1 + 0.5 + 0.5: the failed tick's half hour was held in memory and reaches
    // the file with this one.
    ticks.advanceMinutes(30);
    tick();
    EXPECT_EQ(stored("data", "15.03.2026"), "2");
    EXPECT_EQ(tk.figures().totalHours, 4);
    EXPECT_EQ(tk.figures().today, "02:00:00");
}

TEST_P(FaultInjectionTest, AFailedStopdataWriteSkipsTheCreditAndTheNextTickTakesTheNewDay)
{
    tk.openDataFile(path);
    tick();
    ticks.advanceMinutes(60);
    tick();
    ASSERT_EQ(stored("data", "15.03.2026"), "2");

    inject();
    // The new day makes the tick write stopdata before it credits any time, so here the failure
    // strikes earlier than in the test above.
    days.day = QDate(2026, 3, 16);
    ticks.advanceMinutes(30);
    expectFailedTick();
    EXPECT_EQ(tk.figures().todayHours, 2); // the day before keeps its tally for the retry; nothing credited
    EXPECT_EQ(tk.figures().totalHours, 4);

    clear();
    // Six minutes are 0.1 h. The 16th gets 0.1 and not 0.6, so the failed tick still moved the
    // point from which time is counted.
    ticks.advanceMinutes(6);
    tick();
    EXPECT_EQ(stored("init", "stopdata"), "16.03.2026");
    EXPECT_EQ(stored("data", "16.03.2026"), "0.1"); // the failed tick's half hour is lost
    EXPECT_EQ(stored("data", "15.03.2026"), "2");
    EXPECT_DOUBLE_EQ(tk.figures().totalHours, 4.1);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultInjectionTest, ::testing::ValuesIn(faults), [](const auto &instance) {
    std::string name = instance.param.name;
    // GoogleTest takes only letters, digits and underscores in these names, so "read-only file"
    // becomes "read_only_file". The cast is needed because isalnum is undefined for negative char
    // values.
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

// A folder where the file should be: nothing to keep whole, but the same report.
TEST(FaultInjection, APathThatIsAFolderFailsAndTheNextTickAfterItsRemovalStores)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("user.ini");
    QDir(dir.path()).mkdir("user.ini");
    FakeTicks ticks;
    FakeDays days;
    // No failing layer is passed: the folder itself causes the error.
    TimeKeeping tk{ticks, days, RegionalFormat::fromPattern("dd.MM.yyyy")};
    tk.openDataFile(path);
    EXPECT_TRUE(tk.dataFileFailed());

    IniStore store(path);
    try {
        store.writeString("data", "15.03.2026", "1");
        ADD_FAILURE() << "the write reported no error";
    } catch (const WriteError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Unable to write to " + path);
    }
    EXPECT_TRUE(QFileInfo(path).isDir());

    // rmdir removes only an empty folder, so this also relies on the failed write having left
    // nothing inside.
    QDir(dir.path()).rmdir("user.ini");
    store.writeString("data", "15.03.2026", "1");
    EXPECT_EQ(readAll(path), "[data]\n15.03.2026=1\n");
}
