/*
 * Drives TimeKeeping with a fake tick source and a fake calendar, and checks both the ini file it
 * writes and the figures it keeps in memory. A test opens a data file, ticks once to settle the
 * day, moves the clocks and ticks again; each tick books the time since the one before. The
 * central rule is how an interval is divided when midnights, sleep or a changed wall clock lie
 * inside it. splitOverDays and loadTotals, which work on such divisions and on the stored days,
 * are also tested by themselves.
 */
#include "timekeeping/PeriodTotals.h"
#include "TestSupport.h"
#include "timekeeping/TimeKeeping.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

using namespace horolan;
using namespace horolan::test;

// DataFileSetting is a base class, so its clocks, format and path exist before tk is constructed
// from them.
class TimeKeepingTest : public ::testing::Test, protected DataFileSetting {
protected:
    TimeKeeping tk{ticks, days, format};
    int refreshes = 0;

    // The session's tick: a change of day is followed by a refresh.
    void tick()
    {
        if (tk.tick().dayChanged)
            ++refreshes;
    }
    // Opens the file anew for each call, so it sees what has reached the disk and not what tk
    // holds in memory. The default "missing" tells an absent entry from a stored 0.
    QString stored(const char *key) { return IniStore(path).readString("data", key, "missing"); }
};

TEST_F(TimeKeepingTest, FirstStartRecordsTheDatesAndTheFirstTickAddsToday)
{
    tk.openDataFile(path);
    EXPECT_FALSE(tk.dataFileFailed() || tk.todayReadFailed() || tk.dateFormatFailed());
    // The dates are written on opening, before a tick has booked anything, so there is no [data]
    // section yet.
    EXPECT_EQ(readAll(path), "[init]\nstopdata=15.03.2026\nstartdata=15.03.2026\n");
    ticks.advanceMinutes(0.5);
    tick();
    // The first tick counts as a change of day, even though the date is still that of the opening.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(tk.currentDay(), days.day);
    // 30 seconds are 0.00833 hours, stored as 0.008. The figure below still shows the full 30
    // seconds, because the cut applies to the stored text only.
    EXPECT_EQ(stored("15.03.2026"), "0.008");
    EXPECT_EQ(tk.figures().today, "00:00:30");
}

TEST_F(TimeKeepingTest, LaterStartKeepsStartdataAndMovesStopdata)
{
    // Today's entry lies beyond the old stop date. It is part of the totals only because opening
    // moves that date to today: 1.5 + 2 = 3.5.
    writeAll(path, "[init]\nstartdata=01.03.2026\nstopdata=10.03.2026\n[data]\n15.03.2026=1.5\n10.03.2026=2\n");
    tk.openDataFile(path);
    IniStore store(path);
    EXPECT_EQ(store.readString("init", "startdata", ""), "01.03.2026");
    EXPECT_EQ(store.readString("init", "stopdata", ""), "15.03.2026");
    EXPECT_EQ(tk.figures().todayHours, 1.5);
    EXPECT_EQ(tk.figures().monthHours, 3.5);
    EXPECT_EQ(tk.figures().totalHours, 3.5);
}

// The region changed its decimal separator since the last start: the days
// stored under the other one still count, and today's goes on from its value
// under the new one.
TEST_F(TimeKeepingTest, DaysStoredUnderTheOtherDecimalSeparatorStillCount)
{
    writeAll(path, "[init]\nstartdata=14.03.2026\nstopdata=15.03.2026\n[data]\n14.03.2026=2.25\n15.03.2026=3.5\n");
    TimeKeeping comma{ticks, days, RegionalFormat::fromPattern("dd.MM.yyyy", u',')};
    comma.openDataFile(path);
    EXPECT_EQ(comma.figures().todayHours, 3.5);
    EXPECT_EQ(comma.figures().totalHours, 5.75);
    ticks.advanceMinutes(1);
    comma.tick();
    // 3.5 hours and one minute are 3.51667, cut to three decimals. Only today's entry is rewritten
    // with the comma; the other day keeps its text.
    EXPECT_EQ(stored("15.03.2026"), "3,516");
    EXPECT_EQ(stored("14.03.2026"), "2.25");
}

TEST_F(TimeKeepingTest, MinuteTicksStoreTheCutTally)
{
    tk.openDataFile(path);
    // Makes the first tick book an interval of zero, so that the values below are exact multiples
    // of a minute.
    ticks.ms = tk.lastTick(); // the window was created just now
    tick();
    EXPECT_EQ(stored("15.03.2026"), "0");
    // Each text is cut from the full running tally. Adding to the stored text instead would give
    // 0.016 + 0.01667 = 0.03267, and so 0.032 in the second place.
    const char *expected[] = {"0.016", "0.033", "0.05", "0.066", "0.083"};
    for (const char *text : expected) {
        ticks.advanceMinutes(1);
        tick();
        EXPECT_EQ(stored("15.03.2026"), text);
    }
    // The refresh belongs to the first tick; the five ticks on the same day add none.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(tk.figures().today, "00:05:00");
    EXPECT_EQ(tk.figures().total, "00:05:00");
    EXPECT_EQ(tk.figures().trayHint(), "         Horolan\nToday= 00:05:00\nTotal  = 00:05:00");
}

// Ticks at 23:58 and 00:03: two minutes belong to the day before.
TEST_F(TimeKeepingTest, AnIntervalAcrossMidnightIsSplitBetweenTheTwoDays)
{
    struct Case {
        const char *what;
        QDate before, after;
        const char *beforeStored, *afterStored;
        double month, total; // hours beyond the first tick's
    } const cases[] = {
        {"next day", {2026, 3, 14}, {2026, 3, 15}, "0.05", "0.05", 5 / 60.0, 5 / 60.0},
        {"next month", {2026, 3, 31}, {2026, 4, 1}, "0.05", "0.05", 3 / 60.0, 5 / 60.0},
        {"next year", {2026, 12, 31}, {2027, 1, 1}, "0.05", "0.05", 3 / 60.0, 5 / 60.0},
        // A clock set forward or back keeps the whole interval on the new date.
        {"two days on", {2026, 3, 13}, {2026, 3, 15}, "0.016", "0.083", 5 / 60.0, 5 / 60.0},
        {"a day back", {2026, 3, 15}, {2026, 3, 14}, "0.016", "0.083", 5 / 60.0, 5 / 60.0},
    };
    for (const Case &c : cases) {
        // A data file and clocks of its own for each case, so no case finds days booked by
        // another.
        DataFileSetting s;
        TimeKeeping keeping(s.ticks, s.days, s.format);
        const auto run = [&] { keeping.tick(); };
        s.days.day = c.before;
        keeping.openDataFile(s.path);
        run();
        s.ticks.advanceMinutes(1);
        run(); // 23:58: one minute on the day before
        // Taken after the first minute, so the differences below cover just the interval across
        // midnight.
        const double month = keeping.figures().monthHours, total = keeping.figures().totalHours;
        s.days.day = c.after;
        // The wall clock's time of day is what divides the interval: 3 of the 5 minutes lie after
        // midnight.
        s.days.sinceMidnight = 3 * 60000;
        s.ticks.advanceMinutes(5);
        run(); // 00:03
        const IniStore store(s.path);
        EXPECT_EQ(store.readString("data", dateText(c.before, s.format), "").toStdString(), c.beforeStored) << c.what;
        EXPECT_EQ(store.readString("data", dateText(c.after, s.format), "").toStdString(), c.afterStored) << c.what;
        EXPECT_NEAR(keeping.figures().totalHours - total, c.total, 1e-9) << c.what;
        // In a new month the figure starts again from 0, so there is no earlier value to subtract.
        const bool sameMonth = c.before.month() == c.after.month();
        EXPECT_NEAR(keeping.figures().monthHours - (sameMonth ? month : 0), c.month, 1e-9) << c.what;
        EXPECT_EQ(store.readString("init", "stopdata", ""), dateText(c.after, s.format)) << c.what;
    }
}

// The last tick at 23:00, the next one days later: each day gets the part of
// the interval that lay in it, when the wall clock moved with the interval.
TEST_F(TimeKeepingTest, AnIntervalOverSeveralMidnightsIsSplitOverTheDaysItSpans)
{
    struct Case {
        const char *what;
        QDate first;
        double awakeHours, asleepHours; // the interval on the tick source
        bool countSleep;
        QDate last;
        double lastHour; // wall clock at the next tick
        std::vector<std::pair<QDate, const char *>> stored;
        double month, total; // hours the interval added
    } const cases[] = {
        {"paused three days (a VM, SIGSTOP)",
         {2026, 3, 13},
         51,
         0,
         false,
         {2026, 3, 16},
         2,
         {{{2026, 3, 13}, "1"}, {{2026, 3, 14}, "24"}, {{2026, 3, 15}, "24"}, {{2026, 3, 16}, "2"}},
         51,
         51},
        {"asleep three days, counted",
         {2026, 3, 13},
         1,
         50,
         true,
         {2026, 3, 16},
         2,
         {{{2026, 3, 13}, "1"}, {{2026, 3, 14}, "24"}, {{2026, 3, 15}, "24"}, {{2026, 3, 16}, "2"}},
         51,
         51},
        {"asleep three days, not counted",
         {2026, 3, 13},
         1,
         50,
         false,
         {2026, 3, 16},
         2,
         {{{2026, 3, 13}, "0"}, {{2026, 3, 14}, "missing"}, {{2026, 3, 15}, "missing"}, {{2026, 3, 16}, "1"}},
         1,
         1},
        {"into a new month",
         {2026, 3, 30},
         50,
         0,
         false,
         {2026, 4, 2},
         1,
         {{{2026, 3, 30}, "1"}, {{2026, 3, 31}, "24"}, {{2026, 4, 1}, "24"}, {{2026, 4, 2}, "1"}},
         25,
         50},
        {"into a new month, two midnights",
         {2026, 3, 30},
         26,
         0,
         false,
         {2026, 4, 1},
         1,
         {{{2026, 3, 30}, "1"}, {{2026, 3, 31}, "24"}, {{2026, 4, 1}, "1"}},
         1,
         26},
        // Summer time began on the way: the wall clock's days are 24 hours all the same.
        {"the wall clock an hour ahead",
         {2026, 3, 13},
         51,
         0,
         false,
         {2026, 3, 16},
         3,
         {{{2026, 3, 13}, "0"}, {{2026, 3, 14}, "24"}, {{2026, 3, 15}, "24"}, {{2026, 3, 16}, "3"}},
         51,
         51},
        // The wall clock set back while paused: where the hours lay is not known.
        {"wall clock set back meanwhile",
         {2026, 3, 13},
         51,
         0,
         false,
         {2026, 3, 15},
         2,
         {{{2026, 3, 13}, "0"}, {{2026, 3, 14}, "missing"}, {{2026, 3, 15}, "51"}},
         51,
         51},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DataFileSetting s;
        TimeKeeping keeping(s.ticks, s.days, s.format);
        keeping.setSleepCounts([on = c.countSleep] { return on; });
        const auto run = [&] { keeping.tick(); };
        s.days.day = c.first;
        // 23:00, which leaves one hour of the first day for the interval.
        s.days.sinceMidnight = 23 * 3600 * 1000;
        keeping.openDataFile(s.path);
        run();
        const double month = keeping.figures().monthHours, total = keeping.figures().totalHours;
        // Waking and sleeping time are both moved before the next tick, so they form a single
        // interval. The sleep is part of it only where the option is on.
        s.ticks.advanceMinutes(c.awakeHours * 60);
        s.ticks.sleepMinutes(c.asleepHours * 60);
        s.days.day = c.last;
        s.days.sinceMidnight = qint64(c.lastHour * 3600 * 1000);
        run();
        const IniStore store(s.path);
        for (const auto &[day, text] : c.stored)
            EXPECT_EQ(store.readString("data", dateText(day, s.format), "missing").toStdString(), text)
                << day.toString(Qt::ISODate).toStdString();
        EXPECT_NEAR(keeping.figures().totalHours - total, c.total, 1e-9);
        const bool sameMonth = c.first.month() == c.last.month();
        EXPECT_NEAR(keeping.figures().monthHours - (sameMonth ? month : 0), c.month, 1e-9);
        // The last expected entry is also today's figure, so no hours of the earlier days may
        // remain in it.
        EXPECT_NEAR(keeping.figures().todayHours, std::stod(c.stored.back().second), 1e-9);
    }
}

// The process's local zone, as TZ names it, while this lives.
class LocalZone {
public:
    // The old value has to be read before the body replaces it. tzset makes the C library take up
    // the new zone; changing the variable alone need not do so.
    explicit LocalZone(const char *zone) : had_(qEnvironmentVariableIsSet("TZ")), before_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        // Removes the variable if it was not set before, because an empty TZ is not the same as
        // none.
        had_ ? qputenv("TZ", before_) : qunsetenv("TZ");
        tzset();
    }
    // A copy would restore the old zone at its own end, while the original is still in use.
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

private:
    bool had_;
    QByteArray before_;
};

// The program's own reading of the local clock, at an instant the test moves.
struct PassingDays : DayClock {
    // Holds an instant, not a wall-clock reading. The conversion in now() is made on each call, so
    // a LocalZone has to be alive while this clock is in use.
    QDateTime at;

protected:
    QDateTime now() const override { return at.toLocalTime(); }
};

// Summer time starts or ends at midnight (Beirut; also Santiago, Havana) or
// at 02:00 (most of Europe and America) within an interval that crosses
// midnight: each day gets the time that passed in it, not the wall clock's.
TEST(SummerTime, EachDayGetsTheTimeThatPassedInItWhenTheClockChangesNearMidnight)
{
    struct Case {
        const char *what, *zone;
        const char *start;   // with its offset, so that an hour seen twice is named
        double awakeMinutes; // a tick each minute
        double asleepHours;  // then asleep, counted, and one tick
        // The seconds that really passed in each day, which need not match the wall clock. In
        // Beirut's winter case the hour from 23:00 is lived twice, so from 23:57 there are 3 + 60
        // = 63 minutes left in the old day. The days of 23 and 25 hours get exactly that many
        // hours.
        std::vector<std::pair<QDate, double>> seconds;
    } const cases[] = {
        {"summer time from midnight",
         "Asia/Beirut",
         "2026-03-28T23:57:00+02:00",
         6.5,
         0,
         {{{2026, 3, 28}, 180}, {{2026, 3, 29}, 210}}},
        {"winter time at midnight: 23:00 twice",
         "Asia/Beirut",
         "2026-10-24T23:57:00+03:00",
         66.5,
         0,
         {{{2026, 10, 24}, 63 * 60}, {{2026, 10, 25}, 210}}},
        {"summer time from midnight, asleep over it",
         "America/Santiago",
         "2026-09-05T23:30:00-04:00",
         0,
         2,
         {{{2026, 9, 5}, 1800}, {{2026, 9, 6}, 5400}}},
        {"summer time from 02:00",
         "Europe/Berlin",
         "2026-03-28T23:00:00+01:00",
         0,
         4,
         {{{2026, 3, 28}, 3600}, {{2026, 3, 29}, 3 * 3600}}},
        {"winter time from 03:00",
         "Europe/Berlin",
         "2026-10-24T23:00:00+02:00",
         0,
         6,
         {{{2026, 10, 24}, 3600}, {{2026, 10, 25}, 5 * 3600}}},
        {"winter time from 02:00",
         "America/New_York",
         "2026-10-31T23:30:00-04:00",
         0,
         3,
         {{{2026, 10, 31}, 1800}, {{2026, 11, 1}, 9000}}},
        {"over the day of 23 hours",
         "Europe/Berlin",
         "2026-03-27T23:00:00+01:00",
         0,
         49,
         {{{2026, 3, 27}, 3600}, {{2026, 3, 28}, 24 * 3600}, {{2026, 3, 29}, 23 * 3600}, {{2026, 3, 30}, 3600}}},
        {"over the day of 25 hours",
         "Europe/Berlin",
         "2026-10-23T23:00:00+02:00",
         0,
         51,
         {{{2026, 10, 23}, 3600}, {{2026, 10, 24}, 24 * 3600}, {{2026, 10, 25}, 25 * 3600}, {{2026, 10, 26}, 3600}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Declared first so that it is destroyed last: the zone stays in place until the clock and
        // the time keeping are gone.
        const LocalZone zone(c.zone);
        DataFileSetting s;
        PassingDays days;
        // The offset in the text fixes the instant without regard to TZ, even for an hour that
        // occurs twice that night.
        days.at = QDateTime::fromString(QString::fromLatin1(c.start), Qt::ISODate);
        ASSERT_TRUE(days.at.isValid());
        TimeKeeping keeping(s.ticks, days, s.format);
        keeping.setSleepCounts([on = true] { return on; });
        const auto run = [&] { keeping.tick(); };
        keeping.openDataFile(s.path);
        // Books the starting day, so that the following ticks have an interval to measure from.
        run();
        for (double passed = 0; passed < c.awakeMinutes; passed += 1) {
            // The last step is whatever remains: 6.5 minutes become six ticks of one minute and
            // one of half a minute.
            const double minutes = std::min(1.0, c.awakeMinutes - passed);
            s.ticks.advanceMinutes(minutes);
            // The calendar moves by the same amount as the tick source. If one ran ahead of the
            // other, the case would look like a clock that had been set.
            days.at = days.at.addMSecs(qint64(minutes * 60000));
            run();
        }
        if (c.asleepHours > 0) {
            s.ticks.sleepMinutes(c.asleepHours * 60);
            days.at = days.at.addMSecs(qint64(c.asleepHours * 3600 * 1000));
            run();
        }
        // The default of -1 hour below turns a missing entry into -3600 seconds, far outside the
        // tolerance, so it cannot pass unnoticed.
        const IniStore store(s.path);
        // Each stored tally is cut to three decimals: 3.6 s at most.
        for (const auto &[day, seconds] : c.seconds)
            EXPECT_NEAR(store.readNumber("data", dateText(day, s.format), -1, s.format) * 3600, seconds, 3.7)
                << day.toString(Qt::ISODate).toStdString();
        // The figures in memory are not cut like the stored texts, so the total can be held to a
        // far smaller tolerance.
        EXPECT_NEAR(keeping.figures().totalHours * 60, c.awakeMinutes + c.asleepHours * 60, 1e-6);
    }
}

TEST(SplitOverDays, LaysTheIntervalBackFromItsEndOverWholeDays)
{
    // Being constexpr, it lets products such as 5 * Hour initialize the signed field in the braces
    // below. With a value that is not constant that would be a narrowing error.
    constexpr std::uint64_t Hour = 3600 * 1000;
    const QDate mon(2026, 3, 9), tue(2026, 3, 10), wed(2026, 3, 11), thu(2026, 3, 12);
    struct Case {
        std::uint64_t ms;
        QDate first, last;
        qint64 sinceMidnight;
        std::vector<DayShare> shares;
    } const cases[] = {
        {3 * Hour, mon, tue, 5 * Hour, {{tue, 3 * Hour}}},
        {5 * Hour, mon, tue, 3 * Hour, {{mon, 2 * Hour}, {tue, 3 * Hour}}},
        {53 * Hour, mon, thu, 4 * Hour, {{mon, 1 * Hour}, {tue, 24 * Hour}, {wed, 24 * Hour}, {thu, 4 * Hour}}},
        {30 * Hour, mon, thu, 4 * Hour, {{tue, 2 * Hour}, {wed, 24 * Hour}, {thu, 4 * Hour}}},
        {53 * Hour, tue, thu, 4 * Hour, {{tue, 25 * Hour}, {wed, 24 * Hour}, {thu, 4 * Hour}}},
        {0, mon, thu, 4 * Hour, {{thu, 0}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(splitOverDays(c.ms, c.first, c.last, c.sinceMidnight), c.shares) << c.ms;
    }
}

TEST_F(TimeKeepingTest, ANewMonthRestartsTheMonthButNotTheTotal)
{
    days.day = QDate(2026, 3, 31);
    // The entry for 1 April is there before that day begins. It has to enter today's and the
    // month's figures once the date changes.
    writeAll(path, "[init]\nstartdata=30.03.2026\n[data]\n30.03.2026=2\n31.03.2026=1\n01.04.2026=0.5\n");
    tk.openDataFile(path);
    tick();
    EXPECT_EQ(tk.figures().monthHours, 3);
    days.day = QDate(2026, 4, 1);
    ticks.advanceMinutes(60);
    tick();
    // The 0.5 stored for 1 April plus the hour just passed make 1.5. March is dropped from the
    // month figure, while the total goes from 3 to 4 by the new hour.
    EXPECT_DOUBLE_EQ(tk.figures().todayHours, 1.5);
    EXPECT_DOUBLE_EQ(tk.figures().monthHours, 1.5);
    EXPECT_DOUBLE_EQ(tk.figures().totalHours, 4);
}

// Found before the first write: the file keeps the one format it has.
TEST_F(TimeKeepingTest, InitDatesInAnotherFormatSetTheFlagLeaveTotalsAtZeroAndWriteNothing)
{
    const QByteArray body = "[init]\nstartdata=01/03/2026\nstopdata=14/03/2026\n[data]\n15.03.2026=1\n";
    writeAll(path, body);
    tk.openDataFile(path);
    EXPECT_TRUE(tk.dateFormatFailed());
    EXPECT_FALSE(tk.dataFileFailed());
    EXPECT_EQ(tk.figures().monthHours, 0);
    EXPECT_EQ(tk.figures().totalHours, 0);
    // The comparison is byte for byte, so not even the stop date may have been touched.
    EXPECT_EQ(readAll(path), body);

    // Only the first day decides: "stopdata" becomes today's anyway.
    writeAll(path, "[init]\nstopdata=14/03/2026\n[data]\n15.03.2026=1\n");
    // Opening again on the same object has to clear the flag left by the first file.
    tk.openDataFile(path);
    EXPECT_FALSE(tk.dateFormatFailed());
    EXPECT_EQ(tk.figures().totalHours, 1);
    EXPECT_EQ(IniStore(path).readString("init", "stopdata", ""), "15.03.2026");
}

TEST_F(TimeKeepingTest, AnUnwritablePathSetsDataFileFailed)
{
    // A folder in the file's place makes the open fail for any user, where removed permissions
    // would not stop an administrator.
    QDir(dir.path()).mkdir("user.ini");
    tk.openDataFile(path);
    EXPECT_TRUE(tk.dataFileFailed());
    EXPECT_EQ(tk.dataFile()->fileName(), path);
}

TEST_F(TimeKeepingTest, DeleteAllDataKeepsTodayAndLeavesOnlyTodaysEntry)
{
    writeAll(path, "[init]\nstartdata=01.03.2026\n[data]\n01.03.2026=3\n15.03.2026=6\n");
    tk.openDataFile(path);
    // Settles today's tally of 6 hours, which the reset has to carry over.
    tick();
    ticks.advanceMinutes(30); // dropped, not credited
    tk.deleteAllData();
    tick();
    // The [init] section is gone as well, so the file no longer names a first or last day.
    EXPECT_EQ(readAll(path), "[data]\n15.03.2026=6\n");
    EXPECT_EQ(tk.figures().today, "06:00:00");
    // Today's 6 hours survive the reset, but the month and the total start from 0 and do not
    // include them.
    EXPECT_EQ(tk.figures().monthHours, 0);
    EXPECT_EQ(tk.figures().totalHours, 0);
}

// The data file is a link to a synced copy: the reset reaches the copy, as
// every write does, and the link goes on naming it.
TEST_F(TimeKeepingTest, DeleteAllDataOnALinkResetsTheFileTheLinkNames)
{
    const QString synced = dir.filePath("synced/user.ini");
    QDir().mkpath(dir.filePath("synced"));
    writeAll(synced, "[init]\nstartdata=01.03.2026\n[data]\n01.03.2026=3\n15.03.2026=6\n");
    // Creates path as the link and leaves synced as the real file, so the program is only ever
    // given the link's name.
    ASSERT_TRUE(QFile::link(synced, path));
    tk.openDataFile(path);
    tick();
    tk.deleteAllData();
    tick();
    // Writing a new file and renaming it over path would replace the link with a plain file, and
    // the synced copy would stop changing.
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), synced);
    EXPECT_EQ(readAll(synced), "[data]\n15.03.2026=6\n");
    ticks.advanceMinutes(60);
    tick();
    // Shows that ordinary ticks still reach the copy after the reset: the 6 hours that were kept
    // plus one more.
    EXPECT_EQ(IniStore(synced).readString("data", "15.03.2026", ""), "7");
}

class LoadTotalsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("user.ini");
    RegionalFormat format = RegionalFormat::fromPattern("dd.MM.yyyy");
    // Meant for dates that can be read, since it takes the value of the result without checking
    // that there is one.
    PeriodTotals load(const QByteArray &content)
    {
        writeAll(path, content);
        return loadTotals(IniStore(path), format, 2026).value();
    }
};

TEST_F(LoadTotalsTest, SumsTheStopMonthAndTheWholeRange)
{
    // The month is that of the stop date: 3 + 4 = 7 for February. The total adds the two January
    // days for 11, and the entries of 100 just outside both ends must not count.
    const PeriodTotals totals = load("[init]\nstartdata=30.01.2005\nstopdata=02.02.2005\n[data]\n"
                                     "30.01.2005=1.5\n31.01.2005=2.5\n01.02.2005=3\n02.02.2005=4\n"
                                     "29.01.2005=100\n03.02.2005=100\n");
    EXPECT_EQ(totals.monthHours, 7);
    EXPECT_EQ(totals.totalHours, 11);
}

TEST_F(LoadTotalsTest, KeysInAnotherFormatOrOutsideTheRangeAreNotRead)
{
    // The dates in [init] may lack leading zeros, but the days are looked up by their padded keys,
    // so the 10 hours are passed over. "abc" counts as 0.
    const PeriodTotals totals = load("[init]\nstartdata=1.3.2005\nstopdata=31.3.2005\n[data]\n"
                                     "5.3.2005=10\n05.03.2005=1\n06.03.2005=abc\n");
    EXPECT_EQ(totals.totalHours, 1);
    EXPECT_EQ(totals.monthHours, 1);
}

TEST_F(LoadTotalsTest, NoDaysWhenStopdataPrecedesStartdataOrADateIsMissing)
{
    const QByteArray data = "[data]\n01.02.2005=3\n02.02.2005=4\n";
    // The stop date lies before the start within the same year, then in an earlier year; then the
    // start date is absent, and last it is 01.01.2003, which stands for a missing date. If that
    // were read as a real day, the last case would sum to 7.
    for (const QByteArray &init :
         {QByteArray("startdata=02.02.2005\nstopdata=01.02.2005\n"),
          QByteArray("startdata=02.02.2005\nstopdata=01.01.2004\n"), QByteArray("stopdata=02.02.2005\n"),
          QByteArray("startdata=01.01.2003\nstopdata=02.02.2005\n")}) {
        const PeriodTotals totals = load("[init]\n" + init + data);
        EXPECT_EQ(totals.totalHours, 0) << init.constData();
        EXPECT_EQ(totals.monthHours, 0) << init.constData();
    }
}

TEST_F(LoadTotalsTest, AStopMonthWithoutEntriesGivesZeroForTheMonth)
{
    // The stop month is March, which has no entries. The month figure must not fall back to
    // February's 3 hours.
    const PeriodTotals totals = load("[init]\nstartdata=01.01.2005\nstopdata=02.03.2005\n[data]\n"
                                     "05.01.2005=2\n05.02.2005=3\n");
    EXPECT_EQ(totals.monthHours, 0);
    EXPECT_EQ(totals.totalHours, 5);
}

// The machine slept for two hours between two ticks a minute of use apart.
TEST_F(TimeKeepingTest, SleepSeenOnlyThroughTheTwoClocksCountsOnlyWithTheOption)
{
    for (const bool countSleep : {false, true}) {
        DataFileSetting s;
        TimeKeeping keeping(s.ticks, s.days, s.format);
        keeping.setSleepCounts([on = countSleep] { return on; });
        keeping.openDataFile(s.path);
        // Sets the clock to the start of the interval, so the first tick books nothing and the
        // next one measures exactly what is added below.
        s.ticks.ms = keeping.lastTick();
        keeping.tick();
        s.ticks.advanceMinutes(1);
        s.ticks.sleepMinutes(120);
        keeping.tick();
        // With the sleep counted it is 121 minutes, or 2.01667 hours, cut to 2.016; without it,
        // the single minute remains.
        EXPECT_EQ(IniStore(s.path).readString("data", "15.03.2026", ""), countSleep ? "2.016" : "0.016") << countSleep;
    }
}

TEST_F(TimeKeepingTest, ARestartedIntervalCreditsNothingOfTheTimeBefore)
{
    tk.openDataFile(path);
    ticks.ms = tk.lastTick();
    tick();
    ticks.sleepMinutes(30);
    // Switched on before the restart, so the 30 minutes of sleep would count if the interval still
    // reached back over them.
    tk.setSleepCounts([on = true] { return on; });
    tk.restartInterval(); // a resume: neither the sleep nor anything before it counts
    ticks.advanceMinutes(1);
    tick();
    // Without the restart it would be 31 minutes, stored as 0.516.
    EXPECT_EQ(stored("15.03.2026"), "0.016");
}
