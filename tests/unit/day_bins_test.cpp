// Day, ISO week, month and year sums, and the chart's pages over them.
#include "statistics/ChartPages.h"
#include "statistics/DayBins.h"

#include <gtest/gtest.h>

#include <QDate>

#include <random>

namespace horolan {
namespace {

// Julian day numbers turn steps across months and years into plain integer arithmetic.
qint64 jd(int y, int m, int d)
{
    return QDate(y, m, d).toJulianDay();
}

// Days with hours whose sums depend on the order of the additions, some
// missing, across a leap day and two year ends.
DayHistory sampleHistory(qint64 first, qint64 last, unsigned seed = 7)
{
    DayHistory h;
    h.first = first;
    h.last = last;
    // The fixed seed leaves out the same days on each run, about one in five. The order of the two
    // draws within one day's hours is up to the compiler, so the tests compare with sums taken
    // from the history, not with fixed hours.
    std::mt19937 random(seed);
    for (qint64 day = first; day <= last; ++day)
        if (random() % 5 != 0)
            h.days.push_back({day, double(random() % 12000) / 1000 + 0.001 * (random() % 7)});
    return h;
}

// Index 0 is h.first, and a missing day holds 0.0. Both ends belong to the range, hence the + 1 in
// the size.
std::vector<double> denseOf(const DayHistory &h)
{
    std::vector<double> hours(std::size_t(h.last - h.first + 1), 0.0);
    for (const StoredDay &d : h.days)
        hours[std::size_t(d.julianDay - h.first)] = d.hours;
    return hours;
}

TEST(DayBins, IsoWeeksAsQDateCountsThem)
{
    // The span takes in 1900 and 2100, which are no leap years, and 2000, which is one.
    for (qint64 day = jd(1899, 12, 20); day <= jd(2101, 1, 10); ++day) {
        // weekNumber stores the year the week belongs to, which can differ from the calendar year:
        // 29 December 2025 lies in week 1 of 2026.
        int year = 0;
        const int week = QDate::fromJulianDay(day).weekNumber(&year);
        const IsoWeek iso = isoWeekOf(day);
        ASSERT_EQ(iso.week, week) << QDate::fromJulianDay(day).toString(Qt::ISODate).toStdString();
        ASSERT_EQ(iso.year, year) << QDate::fromJulianDay(day).toString(Qt::ISODate).toStdString();
        ASSERT_EQ(QDate::fromJulianDay(weekStartOf(day)).dayOfWeek(), 1);
    }
}

// Every size cuts the range into consecutive bins, each the sum of its days
// in date order; a year is the sum of its months; the sparse and the dense
// forms agree to the bit.
TEST(DayBins, BinsCoverTheRangeAndSumTheirDaysInDateOrder)
{
    const DayHistory h = sampleHistory(jd(2023, 12, 27), jd(2025, 3, 2));
    const std::vector<double> dense = denseOf(h);
    const struct {
        BinSize size;
        // Weeks: 1 of 2023, 52 of 2024 and 9 of 2025 make 62. Months: 1 + 12 + 3 = 16.
        std::size_t count;
        qint64 firstEnds; // the first bin's last day
    } cases[] = {
        {BinSize::Day, std::size_t(h.last - h.first + 1), h.first},
        {BinSize::Week, 62, jd(2023, 12, 31)}, // W52 of 2023 cut to Wednesday to Sunday ... W09 of 2025
        {BinSize::Month, 16, jd(2023, 12, 31)},
        {BinSize::Year, 3, jd(2023, 12, 31)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.size));
        const std::vector<Bin> bins = binsOf(h, c.size);
        ASSERT_EQ(bins.size(), c.count);
        EXPECT_EQ(bins.front().first, h.first);
        EXPECT_EQ(bins.front().last, c.firstEnds);
        EXPECT_EQ(bins.back().last, h.last);
        // Each bin starts the day after the one before it, so there is no gap and no overlap.
        for (std::size_t i = 1; i < bins.size(); ++i)
            ASSERT_EQ(bins[i].first, bins[i - 1].last + 1) << i;

        // The dense form carries no dates, so the day of index 0 has to be passed along.
        const std::vector<Bin> fromDense = binsOf(dense, h.first, c.size);
        ASSERT_EQ(fromDense.size(), bins.size());
        for (std::size_t i = 0; i < bins.size(); ++i) {
            EXPECT_EQ(fromDense[i].first, bins[i].first);
            EXPECT_EQ(fromDense[i].last, bins[i].last);
            EXPECT_EQ(fromDense[i].hours, bins[i].hours) << i; // exactly
        }
        // A year is added up from month sums, and grouping floating-point additions differently
        // can change the last bits. Its sum is checked after the loop in that same grouping.
        if (c.size == BinSize::Year)
            continue;
        for (const Bin &bin : bins) {
            double sum = 0;
            // The zeros of missing days leave the running sum unchanged, so an exact comparison
            // with the sparse form is possible.
            for (qint64 day = bin.first; day <= bin.last; ++day)
                sum += dense[std::size_t(day - h.first)];
            ASSERT_EQ(bin.hours, sum);
        }
    }
    const std::vector<Bin> months = binsOf(h, BinSize::Month);
    double y2024 = 0;
    for (const Bin &month : months)
        if (QDate::fromJulianDay(month.first).year() == 2024)
            y2024 += month.hours;
    // Index 1 is 2024, since index 0 holds the few days of 2023.
    EXPECT_EQ(binsOf(h, BinSize::Year)[1].hours, y2024);
    EXPECT_EQ(isoWeekOf(binsOf(h, BinSize::Week)[1].first).week, 1); // 1 January 2024 is a Monday
}

TEST(DayBins, ACutRangeAndAnEmptyOne)
{
    const DayHistory h = sampleHistory(jd(2026, 2, 10), jd(2026, 3, 15));
    const std::vector<Bin> february = binsOf(h, BinSize::Day, jd(2026, 2, 1), jd(2026, 2, 28));
    // The history starts on 10 February, so the bins run from the 10th to the 28th: 19 days, not
    // 28.
    ASSERT_EQ(february.size(), 19u);
    EXPECT_EQ(february.front().first, jd(2026, 2, 10));
    const std::vector<Bin> month = binsOf(h, BinSize::Month, jd(2026, 3, 1), jd(2026, 3, 31));
    ASSERT_EQ(month.size(), 1u);
    // The bin ends with the history, not with the calendar month.
    EXPECT_EQ(month.front().last, jd(2026, 3, 15));
    // A request wholly after the history gives no bins, not empty ones.
    EXPECT_TRUE(binsOf(h, BinSize::Week, jd(2027, 1, 1), jd(2027, 2, 1)).empty());
    EXPECT_TRUE(binsOf(DayHistory{}, BinSize::Month).empty());
    EXPECT_TRUE(binsOf(std::vector<double>{}, jd(2026, 1, 1), BinSize::Day).empty());
}

struct Browser : ::testing::Test {
    // 12 November 2024 to 15 March 2026, today.
    std::shared_ptr<const DayHistory> history = std::make_shared<const DayHistory>(
        sampleHistory(jd(2024, 11, 12), jd(2026, 3, 15)));
    ChartBrowser b;

    // Gives the first day of the selected bin, so at the week scale a Monday and at the month
    // scale the 1st. Must not be called without a selection: -1 would become a huge index.
    qint64 selectedDay() const { return b.page().bins[std::size_t(b.selected())].first; }
    void SetUp() override { b.setHistory(history, QDate(2026, 3, 15)); }
};

TEST_F(Browser, OpensOnTodaysMonthAndTurnsByMonthsWithinTheRange)
{
    EXPECT_EQ(b.page().periodFirst, jd(2026, 3, 1));
    // The page stops at today, so March has 15 bins.
    EXPECT_EQ(b.page().bins.size(), 15u);
    EXPECT_EQ(selectedDay(), jd(2026, 3, 15));
    EXPECT_FALSE(b.page().hasNext);
    EXPECT_FALSE(b.turn(1));
    ASSERT_TRUE(b.turn(-1));
    EXPECT_EQ(selectedDay(), jd(2026, 2, 15)); // the same day of the month
    b.select(int(b.page().bins.size()) - 1);
    ASSERT_TRUE(b.turn(1));
    EXPECT_EQ(selectedDay(), jd(2026, 3, 15)); // 28 February: the day stays in March's range
    // A move past the end is held at the last bin.
    b.moveSelection(100);
    EXPECT_EQ(selectedDay(), jd(2026, 3, 15));
    b.select(0);
    // Sixteen months back from March 2026 is November 2024, the first month of the history. The
    // selection starts on the 1st, which lies before the 12th there.
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(b.turn(-1)) << i;
    EXPECT_EQ(b.page().periodFirst, jd(2024, 11, 1));
    EXPECT_EQ(selectedDay(), jd(2024, 11, 12)); // held within the range
    EXPECT_FALSE(b.page().hasPrevious);
    EXPECT_FALSE(b.turn(-1));
    b.reopen();
    EXPECT_EQ(selectedDay(), jd(2026, 3, 15));
}

TEST_F(Browser, ScalesKeepTheSelectedDayAndShowTheirPeriods)
{
    b.turn(-1);
    b.turn(-1); // 15 January 2026
    b.setScale(ChartScale::Year);
    EXPECT_EQ(b.page().periodFirst, jd(2026, 1, 1));
    EXPECT_EQ(b.page().bins.size(), 74u); // 1 January to today
    EXPECT_EQ(selectedDay(), jd(2026, 1, 15));
    ASSERT_TRUE(b.turn(-1));
    EXPECT_EQ(b.page().bins.size(), 365u);
    EXPECT_EQ(selectedDay(), jd(2025, 1, 15));
    b.moveSelection(7); // a column to the right
    EXPECT_EQ(selectedDay(), jd(2025, 1, 22));

    b.setScale(ChartScale::Months);
    EXPECT_EQ(b.page().bins.size(), 17u);
    EXPECT_EQ(selectedDay(), jd(2025, 1, 1));
    EXPECT_EQ(b.page().markedFirst, 14); // January to March 2026
    EXPECT_EQ(b.page().markedLast, 16);
    ASSERT_TRUE(b.turn(1)); // a year on
    EXPECT_EQ(selectedDay(), jd(2026, 1, 1));
    EXPECT_FALSE(b.turn(1));

    b.setScale(ChartScale::Weeks);
    ASSERT_EQ(b.page().bins.size(), 52u);
    EXPECT_EQ(isoWeekOf(b.page().bins.back().first).week, 11); // this week
    EXPECT_EQ(b.page().bins.back().last, jd(2026, 3, 15));
    double sum = 0;
    for (const Bin &week : b.page().bins)
        sum += week.hours;
    // Sunday's week is still going on: the other 51 are averaged.
    EXPECT_EQ(b.page().fullWeeks, 51);
    EXPECT_DOUBLE_EQ(b.page().average, (sum - b.page().bins.back().hours) / 51);
    EXPECT_EQ(selectedDay(), weekStartOf(jd(2026, 1, 1)));
    EXPECT_FALSE(b.turn(-1));

    b.setScale(ChartScale::Days); // the day itself, not its week's Monday
    EXPECT_EQ(b.page().periodFirst, jd(2026, 1, 1));
    EXPECT_EQ(selectedDay(), jd(2026, 1, 1));
}

TEST_F(Browser, ANewHistoryKeepsThePageWhileItsDayIsInRange)
{
    b.turn(-1);
    b.setHistory(history, QDate(2026, 3, 16)); // a refresh, a day later
    EXPECT_EQ(selectedDay(), jd(2026, 2, 15));
    // Another file, which ended before today: its last month, its last day.
    auto older = std::make_shared<const DayHistory>(sampleHistory(jd(2010, 5, 3), jd(2011, 7, 20)));
    b.setHistory(older, QDate(2026, 3, 16));
    EXPECT_EQ(b.page().periodFirst, jd(2011, 7, 1));
    EXPECT_EQ(selectedDay(), jd(2011, 7, 20));
    b.setHistory(std::make_shared<const DayHistory>(), QDate(2026, 3, 16));
    EXPECT_TRUE(b.page().bins.empty());
    // -1 means no selection. The calls after this must cope with it and leave the page empty.
    EXPECT_EQ(b.selected(), -1);
    EXPECT_FALSE(b.turn(-1));
    b.moveSelection(1);
    b.setScale(ChartScale::Year);
    EXPECT_TRUE(b.page().bins.empty());
}

// The weeks' average leaves out the week still going on and those the file's
// range cuts: one day of a new week pulled it down by a seventh of a week.
TEST(ChartWeeks, TheAverageIsOfTheFullWeeksShown)
{
    const auto flat = [](qint64 first, qint64 last) {
        DayHistory h;
        h.first = first;
        h.last = last;
        for (qint64 day = first; day <= last; ++day)
            h.days.push_back({day, 5});
        return std::make_shared<const DayHistory>(h);
    };
    const struct {
        const char *what;
        qint64 first, last;
        QDate today;
        int fullWeeks;
    } cases[] = {
        // Monday 2 March 2026 to Sunday 15 March.
        {"today a Wednesday, its week begun", jd(2026, 3, 2), jd(2026, 3, 11), QDate(2026, 3, 11), 1},
        {"today a Sunday, its week not over", jd(2026, 3, 2), jd(2026, 3, 15), QDate(2026, 3, 15), 1},
        {"today a Monday, last week over", jd(2026, 3, 2), jd(2026, 3, 16), QDate(2026, 3, 16), 2},
        {"a file that ended on a Sunday before today", jd(2026, 3, 2), jd(2026, 3, 15), QDate(2026, 6, 1), 2},
        {"a file begun on a Thursday", jd(2026, 2, 26), jd(2026, 3, 16), QDate(2026, 3, 16), 2},
        {"no week whole", jd(2026, 3, 4), jd(2026, 3, 12), QDate(2026, 3, 12), 0},
        {"no today given: the file's last day is", jd(2026, 3, 2), jd(2026, 3, 15), QDate(), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ChartBrowser browser;
        browser.setHistory(flat(c.first, c.last), c.today);
        browser.setScale(ChartScale::Weeks);
        EXPECT_EQ(browser.page().fullWeeks, c.fullWeeks);
        EXPECT_DOUBLE_EQ(browser.page().average, c.fullWeeks > 0 ? 35.0 : 0.0);
    }
}

TEST(ChartItemText, DateAndValueInTheWindowsFormat)
{
    const RegionalFormat german = RegionalFormat::fromPattern(QStringLiteral("dd.MM.yyyy"), u',');
    const Bin day{jd(2026, 12, 1), jd(2026, 12, 1), 6.27};
    EXPECT_EQ(chartItemText(ChartScale::Days, day, german, CellFormat::Hours), QStringLiteral("01.12.2026: 6,27"));
    EXPECT_EQ(chartItemText(ChartScale::Year, day, german, CellFormat::Duration),
              QStringLiteral("01.12.2026: 06:16:12"));
    const Bin week{jd(2025, 12, 29), jd(2026, 1, 4), 12.5};
    EXPECT_EQ(chartItemText(ChartScale::Weeks, week, german, CellFormat::Hours),
              QStringLiteral("Week 1, 29.12.2025 to 04.01.2026: 12,5"));
    const Bin month{jd(2026, 12, 1), jd(2026, 12, 31), 150.25};
    EXPECT_EQ(chartItemText(ChartScale::Months, month, RegionalFormat::fromPattern(QStringLiteral("M/d/yyyy")),
                            CellFormat::Duration),
              QStringLiteral("12/2026: 06d 06:15:00"));
}

} // namespace
} // namespace horolan
