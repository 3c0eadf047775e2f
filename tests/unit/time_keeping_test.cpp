#include "timekeeping/PeriodTotals.h"
#include "TestSupport.h"
#include "timekeeping/TimeKeeping.h"

#include <gtest/gtest.h>

using namespace horolan;
using namespace horolan::test;

class TimeKeepingTest : public ::testing::Test, protected DataFileSetting {
protected:
    TimeKeeping tk{ticks, days, format};
    int refreshes = 0;

    // The main window's tick: a change of day runs the refresh, whose tick is nested.
    void tick()
    {
        tk.tick([this] {
            ++refreshes;
            tk.tick([] { FAIL() << "the nested tick saw a change of day"; });
        });
    }
    QString stored(const char *key) { return IniStore(path).readString("data", key, "missing"); }
};

TEST_F(TimeKeepingTest, FirstStartRecordsTheDatesAndTheFirstTickAddsToday)
{
    tk.openDataFile(path);
    EXPECT_FALSE(tk.DataFileFailed || tk.TodayReadFailed || tk.DateFormatFailed);
    EXPECT_EQ(readAll(path), "[init]\nstopdata=15.03.2026\nstartdata=15.03.2026\n");
    ticks.advanceMinutes(0.5);
    tick();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(tk.CurrentDay, days.day);
    EXPECT_EQ(stored("15.03.2026"), "0.008");
    EXPECT_EQ(tk.figures().today, "00:00:30");
}

TEST_F(TimeKeepingTest, LaterStartKeepsStartdataAndMovesStopdata)
{
    writeAll(path, "[init]\nstartdata=01.03.2026\nstopdata=10.03.2026\n[data]\n15.03.2026=1.5\n10.03.2026=2\n");
    tk.openDataFile(path);
    IniStore store(path);
    EXPECT_EQ(store.readString("init", "startdata", ""), "01.03.2026");
    EXPECT_EQ(store.readString("init", "stopdata", ""), "15.03.2026");
    EXPECT_EQ(tk.TodayHours, 1.5);
    EXPECT_EQ(tk.MonthHours, 3.5);
    EXPECT_EQ(tk.TotalHours, 3.5);
}

TEST_F(TimeKeepingTest, MinuteTicksStoreTheCutTally)
{
    tk.openDataFile(path);
    ticks.ms = tk.LastTick; // the window was created just now
    tick();
    EXPECT_EQ(stored("15.03.2026"), "0");
    const char *expected[] = {"0.016", "0.033", "0.05", "0.066", "0.083"};
    for (const char *text : expected) {
        ticks.advanceMinutes(1);
        tick();
        EXPECT_EQ(stored("15.03.2026"), text);
    }
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(tk.figures().today, "00:05:00");
    EXPECT_EQ(tk.figures().total, "00:05:00");
    EXPECT_EQ(tk.figures().trayHint(), "         Horolan\nToday= 00:05:00\nTotal  = 00:05:00");
}

TEST_F(TimeKeepingTest, ARunAcrossMidnightCreditsTheNewDay)
{
    days.day = QDate(2026, 3, 14);
    tk.openDataFile(path);
    tick();
    ticks.advanceMinutes(5);
    tick(); // 23:58
    const QString before = stored("14.03.2026");
    days.day = QDate(2026, 3, 15);
    ticks.advanceMinutes(5);
    tick(); // 00:03
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(stored("14.03.2026"), before);
    EXPECT_EQ(stored("15.03.2026"), "0.083");
    EXPECT_EQ(IniStore(path).readString("init", "stopdata", ""), "15.03.2026");
}

TEST_F(TimeKeepingTest, ANewMonthRestartsTheMonthButNotTheTotal)
{
    days.day = QDate(2026, 3, 31);
    writeAll(path, "[init]\nstartdata=30.03.2026\n[data]\n30.03.2026=2\n31.03.2026=1\n01.04.2026=0.5\n");
    tk.openDataFile(path);
    tick();
    EXPECT_EQ(tk.MonthHours, 3);
    days.day = QDate(2026, 4, 1);
    ticks.advanceMinutes(60);
    tick();
    EXPECT_DOUBLE_EQ(tk.TodayHours, 1.5);
    EXPECT_DOUBLE_EQ(tk.MonthHours, 1.5);
    EXPECT_DOUBLE_EQ(tk.TotalHours, 4);
}

TEST_F(TimeKeepingTest, InitDatesInAnotherFormatSetTheFlagAndLeaveTotalsAtZero)
{
    writeAll(path, "[init]\nstartdata=01/03/2026\n[data]\n15.03.2026=1\n");
    tk.openDataFile(path);
    EXPECT_TRUE(tk.DateFormatFailed);
    EXPECT_EQ(tk.MonthHours, 0);
    EXPECT_EQ(tk.TotalHours, 0);
}

TEST_F(TimeKeepingTest, AnUnwritablePathSetsDataFileFailed)
{
    QDir(dir.path()).mkdir("user.ini");
    tk.openDataFile(path);
    EXPECT_TRUE(tk.DataFileFailed);
    EXPECT_EQ(tk.DataFile->fileName(), path);
}

TEST_F(TimeKeepingTest, DeleteAllDataKeepsTodayAndLeavesOnlyTodaysEntry)
{
    writeAll(path, "[init]\nstartdata=01.03.2026\n[data]\n01.03.2026=3\n15.03.2026=6\n");
    tk.openDataFile(path);
    tick();
    ticks.advanceMinutes(30); // dropped, not credited
    tk.deleteAllData();
    tick();
    EXPECT_EQ(readAll(path), "[data]\n15.03.2026=6\n");
    EXPECT_EQ(tk.figures().today, "06:00:00");
    EXPECT_EQ(tk.MonthHours, 0);
    EXPECT_EQ(tk.TotalHours, 0);
}

class LoadTotalsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("user.ini");
    RegionalFormat format = RegionalFormat::fromPattern("dd.MM.yyyy");
    PeriodTotals load(const QByteArray &content)
    {
        writeAll(path, content);
        return LoadTotals(IniStore(path), format, 2026).value();
    }
};

TEST_F(LoadTotalsTest, SumsTheStopMonthAndTheWholeRange)
{
    const PeriodTotals totals = load("[init]\nstartdata=30.01.2005\nstopdata=02.02.2005\n[data]\n"
                                     "30.01.2005=1.5\n31.01.2005=2.5\n01.02.2005=3\n02.02.2005=4\n"
                                     "29.01.2005=100\n03.02.2005=100\n");
    EXPECT_EQ(totals.monthHours, 7);
    EXPECT_EQ(totals.totalHours, 11);
}

TEST_F(LoadTotalsTest, KeysInAnotherFormatOrOutsideTheRangeAreNotRead)
{
    const PeriodTotals totals = load("[init]\nstartdata=1.3.2005\nstopdata=31.3.2005\n[data]\n"
                                     "5.3.2005=10\n05.03.2005=1\n06.03.2005=abc\n");
    EXPECT_EQ(totals.totalHours, 1);
    EXPECT_EQ(totals.monthHours, 1);
}

TEST_F(LoadTotalsTest, NoDaysWhenStopdataPrecedesStartdataOrADateIsMissing)
{
    const QByteArray data = "[data]\n01.02.2005=3\n02.02.2005=4\n";
    for (const QByteArray &init : {QByteArray("startdata=02.02.2005\nstopdata=01.02.2005\n"),
                                  QByteArray("startdata=02.02.2005\nstopdata=01.01.2004\n"),
                                  QByteArray("stopdata=02.02.2005\n"),
                                  QByteArray("startdata=01.01.2003\nstopdata=02.02.2005\n")}) {
        const PeriodTotals totals = load("[init]\n" + init + data);
        EXPECT_EQ(totals.totalHours, 0) << init.constData();
        EXPECT_EQ(totals.monthHours, 0) << init.constData();
    }
}

TEST_F(LoadTotalsTest, AStopMonthWithoutEntriesGivesZeroForTheMonth)
{
    const PeriodTotals totals = load("[init]\nstartdata=01.01.2005\nstopdata=02.03.2005\n[data]\n"
                                     "05.01.2005=2\n05.02.2005=3\n");
    EXPECT_EQ(totals.monthHours, 0);
    EXPECT_EQ(totals.totalHours, 5);
}
