// Start-up over data files that were damaged, edited by hand or made to hurt:
// it must never crash or stall, and it must give the defined results.
#include "timekeeping/PeriodTotals.h"
#include "TestSupport.h"
#include "timekeeping/TimeKeeping.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cmath>

using namespace horolan;
using namespace horolan::test;

namespace {

// A literal with NUL bytes in it, whole.
template <std::size_t N>
QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

struct Outcome {
    bool dateFormatFailed;
    double today, month, total;
};

} // namespace

class HostileFilesTest : public ::testing::Test, protected DataFileSetting {
protected:
    std::unique_ptr<TimeKeeping> start(const QByteArray &body)
    {
        writeAll(path, body);
        auto tk = std::make_unique<TimeKeeping>(ticks, days, format);
        tk->openDataFile(path);
        EXPECT_FALSE(tk->dataFileFailed() || tk->todayReadFailed());
        return tk;
    }
    // The first tick of a run, with its nested refresh tick.
    static void tick(TimeKeeping &tk) { tk.tick(); }
    QString stored(const QString &section, const QString &key)
    {
        return IniStore(path).readString(section, key, "missing");
    }
    void expectOutcome(const QByteArray &body, const Outcome &want)
    {
        SCOPED_TRACE(body.left(120).toStdString());
        const auto tk = start(body);
        EXPECT_EQ(tk->dateFormatFailed(), want.dateFormatFailed);
        EXPECT_EQ(tk->figures().todayHours, want.today);
        EXPECT_EQ(tk->figures().monthHours, want.month);
        EXPECT_EQ(tk->figures().totalHours, want.total);
        ticks.advanceMinutes(1);
        tick(*tk);
        EXPECT_NE(stored("data", "15.03.2026"), "missing");
    }
};

TEST_F(HostileFilesTest, BinaryGarbageStartsFromZeroAndKeepsItsBytes)
{
    QByteArray garbage = garbageBytes(64 * 1024);
    garbage.replace('\r', '.'); // keep the LF style: the bytes must come back as they were
    garbage += '\n';

    const auto tk = start(garbage);
    EXPECT_FALSE(tk->dateFormatFailed());
    EXPECT_EQ(tk->figures().totalHours, 0);
    ticks.advanceMinutes(6);
    tick(*tk);
    const QByteArray after = readAll(path);
    EXPECT_TRUE(after.startsWith(garbage));
    EXPECT_EQ(after.mid(garbage.size()), "[init]\nstopdata=15.03.2026\nstartdata=15.03.2026\n[data]\n15.03.2026=0.1\n");
}

TEST_F(HostileFilesTest, NulBytesAndOverlongLinesGiveTheDefinedValues)
{
    const QByteArray longTail(5000, ' ');
    const struct {
        QByteArray body;
        Outcome want;
    } cases[] = {
        // A NUL makes a value something other than a date or a number.
        {bytes("[init]\nstartdata=01.03.2026\0x\n[data]\n15.03.2026=2\n"), {true, 2, 0, 0}},
        {bytes("[init]\nstartdata=01.03.2026\n[data]\n15.03.2026=2\0\n14.03.2026=1\n"), {false, 0, 1, 1}},
        {bytes("\0\0\0\n[init]\nstartdata=01.03.2026\n[da\0ta]\n15.03.2026=2\n"), {false, 0, 0, 0}},
        // Values are read up to 2047 characters: what follows is never seen.
        {"[init]\nstartdata=01.03.2026\n[data]\n15.03.2026=1.5" + longTail + "9\n", {false, 1.5, 1.5, 1.5}},
        {"[init]\nstartdata=01.03.2026" + QByteArray(3000, 'x') + "\n[data]\n15.03.2026=2\n", {true, 2, 0, 0}},
        {"[init]\nstartdata=01.03.2026\n[data]\n15.03.2026=1." + QByteArray(3000, '5') + "\n",
         {false, 1.5555555555555556, 1.5555555555555556, 1.5555555555555556}},
        // A megabyte on one line, and a key as long.
        {QByteArray(1 << 20, 'z') + "\n[init]\n" + QByteArray(100000, 'k')
             + "=1\nstartdata=01.03.2026\n[data]\n14.03.2026=3\n",
         {false, 0, 3, 3}},
    };
    for (const auto &c : cases)
        expectOutcome(c.body, c.want);
}

TEST_F(HostileFilesTest, DatesFarInThePastOrTheFuture)
{
    const struct {
        QByteArray body;
        Outcome want;
    } cases[] = {
        {"[init]\nstartdata=01.01.0001\n[data]\n01.01.0001=2\n31.12.1999=4\n15.03.2026=1\n", {false, 1, 1, 7}},
        // Today lies before the first day: no day is walked.
        {"[init]\nstartdata=31.12.9999\n[data]\n31.12.9999=2\n15.03.2026=1\n", {false, 1, 0, 0}},
        // Not dates of the calendar, or beyond the four-digit years.
        {"[init]\nstartdata=00.01.2026\n[data]\n15.03.2026=1\n", {true, 1, 0, 0}},
        {"[init]\nstartdata=29.02.2026\n", {true, 0, 0, 0}},
        {"[init]\nstartdata=01.01.10000\n", {true, 0, 0, 0}},
        {"[init]\nstartdata=01.01.0000\n", {true, 0, 0, 0}},
        {"[init]\nstartdata=-1.01.2026\n", {true, 0, 0, 0}},
    };
    for (const auto &c : cases)
        expectOutcome(c.body, c.want);

    // The last day there is: the tick still counts it.
    days.day = QDate(9999, 12, 31);
    const auto tk = start("[init]\nstartdata=01.01.0001\n[data]\n01.01.0001=1\n01.12.9999=2\n31.12.9999=3\n");
    EXPECT_EQ(tk->figures().monthHours, 5);
    EXPECT_EQ(tk->figures().totalHours, 6);
    ticks.advanceMinutes(60);
    tick(*tk);
    EXPECT_EQ(stored("data", "31.12.9999"), "4");
    EXPECT_EQ(stored("init", "stopdata"), "31.12.9999");
}

TEST_F(HostileFilesTest, ExtremeAndNonNumericValues)
{
    const struct {
        const char *text;
        double today;
    } cases[] = {
        {"1e308", 1e308}, {"-1e308", -1e308}, {"1e309", 0}, {"NaN", 0},     {"nan", 0}, {"inf", 0},
        {"-INF", 0},      {"Infinity", 0},    {"0x10", 0},  {"1e-400", 0},  {"", 0},    {"2,5", 2.5},
        {"\"3.5\"", 3.5}, {"1,5e1", 15},      {"1.2,3", 0}, {"1,000.5", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto tk = start(QByteArray("[init]\nstartdata=15.03.2026\n[data]\n15.03.2026=") + c.text + "\n");
        EXPECT_EQ(tk->figures().todayHours, c.today);
        ticks.advanceMinutes(1);
        tick(*tk);
        // What the tick stores reads back as a number near the tally, never as INF or NAN.
        const auto back = parseNumber(stored("data", "15.03.2026"), format);
        ASSERT_TRUE(back.has_value()) << stored("data", "15.03.2026").toStdString();
        EXPECT_NEAR(*back, tk->figures().todayHours, std::fabs(tk->figures().todayHours) * 1e-14 + 0.001);
    }

    // Sums that leave the double range show no figure, and nothing crashes on the way.
    const auto tk = start("[init]\nstartdata=01.02.2026\n[data]\n01.02.2026=-1e308\n02.02.2026=-1e308\n"
                          "01.03.2026=1e308\n02.03.2026=1e308\n");
    EXPECT_EQ(tk->figures().monthHours, INFINITY);
    EXPECT_TRUE(std::isnan(tk->figures().totalHours));
    ticks.advanceMinutes(1);
    tick(*tk);
    EXPECT_EQ(tk->figures().thisMonth, "");
    EXPECT_EQ(tk->figures().total, "");
    EXPECT_EQ(tk->figures().today, "00:01:00");
}

TEST_F(HostileFilesTest, AMillionKeysStartWithoutHanging)
{
    constexpr int keys = MillionKeys;
    // Half the days before today and half after it, half an hour each.
    const QDate first = days.day.addDays(-keys / 2);
    const QByteArray body = "[init]\nstartdata=" + dateText(first, format).toLatin1() + "\n[data]\n"
                            + halfHourDays(first, keys);

    QElapsedTimer clock;
    clock.start();
    const auto tk = start(body);
    ticks.advanceMinutes(1);
    tick(*tk);
    const qint64 elapsed = clock.elapsed();
    EXPECT_DOUBLE_EQ(tk->figures().monthHours, 7.5 + 1.0 / 60);
    EXPECT_DOUBLE_EQ(tk->figures().totalHours, (keys / 2 + 1) * 0.5 + 1.0 / 60);
    EXPECT_EQ(tk->dataFile()->readString("data", "15.03.2026", ""), "0.516");
    // A hang, not a speed target: the bound leaves room for slow machines.
    EXPECT_LT(elapsed, 20000) << "start-up and first tick took " << elapsed << " ms";
    std::printf("%d keys: start-up and first tick %lld ms\n", keys, static_cast<long long>(elapsed));
}
