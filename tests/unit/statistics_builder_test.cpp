/*
 * Checks BuildStatistics by writing small ini files into a temporary folder and reading the
 * resulting table and summary back. Columns are months counted from 1, rows 1 to 31 are days, and
 * SumRow holds the month's sum. Hand-written cases fix the rules for ranges, extremes, missing
 * dates and unreadable dates. A randomized test then compares the builder with walk, a simple
 * day-by-day calculation of the same figures, down to the bits of the total.
 */
#include "statistics/StatisticsBuilder.h"

#include "timekeeping/DurationText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cstring>
#include <map>

namespace horolan {
namespace {

using test::writeAll;

// Only the date follows the pattern here. Without a second argument to fromPattern, hours print
// with a point, as in 2.5; the comma has to be asked for.
const RegionalFormat german = RegionalFormat::fromPattern(QStringLiteral("dd.MM.yyyy"));

// Members are initialized in the order of declaration, so dir has to stay above path, which is
// built from it. The folder and the file in it live as long as the fixture.
struct Fixture {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("user.ini"));

    // Each call writes to the same path, so a second build in one test replaces the content of the
    // first.
    Statistics build(const QByteArray &content, const RegionalFormat &format = german,
                     CellFormat cells = CellFormat::Hours)
    {
        writeAll(path, content);
        return BuildStatistics(path, format, cells, 2026);
    }
};

QString item(const Statistics &s, const char *name)
{
    for (const auto &row : s.summary())
        if (row.item == QLatin1String(name))
            return row.value;
    // A visible marker instead of an empty string, so that a row that is absent cannot pass for a
    // row with an empty value.
    return QStringLiteral("<missing>");
}

// The rows 1..31 of a column that carry text, as a bit mask.
std::uint32_t filledDays(const Statistics &s, int column)
{
    // Day 1 is bit 0 and day 31 is bit 30, which fits the 32 bits. A day inside the range shows
    // "0" even without an entry, while a day outside it is empty, so the mask tells exactly which
    // days the range covers.
    std::uint32_t mask = 0;
    for (int row = 1; row <= 31; ++row)
        if (!s.cell(row, column).isEmpty())
            mask |= 1u << (row - 1);
    return mask;
}

// Both ends are included: dayRange(3, 17) sets bits 2 to 16, fifteen days. The result has the same
// layout as that of filledDays, so the two can be compared directly.
std::uint32_t dayRange(int first, int last)
{
    std::uint32_t mask = 0;
    for (int d = first; d <= last; ++d)
        mask |= 1u << (d - 1);
    return mask;
}

TEST(StatisticsBuilder, ColumnsAndDayCellsFollowTheCalendarRange)
{
    // headers and filled hold one element for each month. They are indexed from 0 while the
    // table's columns start at 1, hence the col - 1 below.
    struct Case {
        const char *name, *start, *stop;
        int months, days;
        std::vector<QString> headers;
        std::vector<std::uint32_t> filled;
    };
    // The day counts include both ends. The leap year case has 4 days of January, 29 of February
    // and 2 of March, which makes 35; across the year it is 2 + 2 = 4.
    const Case cases[] = {
        {"within one month", "03.05.2005", "17.05.2005", 1, 15, {"5.2005"}, {dayRange(3, 17)}},
        {"across the year",
         "30.12.2004",
         "02.01.2005",
         2,
         4,
         {"12.2004", "1.2005"},
         {dayRange(30, 31), dayRange(1, 2)}},
        {"March then April to the 30th",
         "01.03.2005",
         "30.04.2005",
         2,
         61,
         {"3.2005", "4.2005"},
         {dayRange(1, 31), dayRange(1, 30)}},
        {"leap February",
         "28.01.2004",
         "02.03.2004",
         3,
         35,
         {"1.2004", "2.2004", "3.2004"},
         {dayRange(28, 31), dayRange(1, 29), dayRange(1, 2)}},
        {"start equals stop", "09.09.2009", "09.09.2009", 1, 1, {"9.2009"}, {dayRange(9, 9)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const Statistics s = f.build(QByteArray("[init]\nstartdata=") + c.start + "\nstopdata=" + c.stop + "\n");
        EXPECT_TRUE(s.error().isEmpty());
        // The loop below indexes the expected vectors by column, so a wrong month count has to end
        // the test here.
        ASSERT_EQ(s.monthCount(), c.months);
        EXPECT_EQ(item(s, "No. of days"), QString::number(c.days));
        EXPECT_EQ(item(s, "No. of months"), QString::number(c.months));
        for (int col = 1; col <= c.months; ++col) {
            EXPECT_EQ(s.header(col), c.headers[std::size_t(col - 1)]) << col;
            EXPECT_EQ(filledDays(s, col), c.filled[std::size_t(col - 1)]) << col;
            // Row 32 is neither a day nor the sum, and it stays empty even in a month of 31 days.
            EXPECT_EQ(s.cell(32, col), QString()) << col;
            EXPECT_EQ(s.cell(Statistics::SumRow, col), QStringLiteral("0")) << col;
        }
        // Columns on either side of the table give an empty text, so a caller may ask beyond the
        // edge.
        EXPECT_EQ(s.cell(1, c.months + 1), QString());
        EXPECT_EQ(s.cell(1, 0), QString());
    }
}

TEST(StatisticsBuilder, SumsSummaryAndCellTexts)
{
    Fixture f;
    // The start date is accepted without leading zeros, but the day entries are looked up by the
    // padded key, so "5.3.2005=50" adds nothing. March sums to 2.5 + 7 + 0.016 = 9.516 and April
    // to 1.5 + 3 = 4.5, together 14.016.
    const QByteArray file = "[init]\nstartdata=5.3.2005\nstopdata=02.04.2005\n"
                            "[data]\n05.03.2005=2.5\n06.03.2005=7\n31.03.2005=0.016\n"
                            "01.04.2005=1,5\n02.04.2005=3\n"
                            "04.03.2005=100\n03.04.2005=100\n" // outside the range
                            "5.3.2005=50\n";                   // not the writer's key
    const Statistics hours = f.build(file);
    EXPECT_EQ(hours.cell(5, 1), QStringLiteral("2.5"));
    EXPECT_EQ(hours.cell(7, 1), QStringLiteral("0"));
    EXPECT_EQ(hours.cell(Statistics::SumRow, 1), QStringLiteral("9.516"));
    EXPECT_EQ(hours.cell(1, 2), QStringLiteral("1.5")); // the other decimal separator reads alike
    EXPECT_EQ(hours.cell(Statistics::SumRow, 2), QStringLiteral("4.5"));
    // The average divides by the 29 days of the range, not by the five days that have hours. The
    // smallest value passes over days of 0, otherwise it would be 0 here.
    const std::vector<Statistics::SummaryRow> expected = {
        {"File name", "user.ini"},
        {"No. of days", "29"},
        {"No. of months", "2"},
        {"Counting from", "05.03.2005"},
        {"Counting up to", "02.04.2005"},
        {"Total h", "14.016"},
        {"Minim value", "0.016 on 31.03.2005"},
        {"Medium value", hoursText(14.016 / 29, german)},
        {"Maxim value", "7 on 06.03.2005"},
    };
    EXPECT_EQ(hours.summary(), expected);

    // The cell format changes the table alone: the summary below is expected to stay in hours.
    const Statistics durations = f.build(file, german, CellFormat::Duration);
    EXPECT_EQ(durations.cell(5, 1), QStringLiteral("02:30:00"));
    EXPECT_EQ(durations.cell(31, 1), QStringLiteral("00:00:57")); // 57.6 s cut, not rounded
    EXPECT_EQ(durations.cell(7, 1), QStringLiteral("00:00:00"));
    // 9.516 hours are 34257.6 seconds, cut to 34257.
    EXPECT_EQ(durations.cell(Statistics::SumRow, 1), durationText(34257));
    EXPECT_EQ(durations.summary(), expected);

    // The file still has points in it. The separator of the format decides the output, whichever
    // one the value was stored with.
    const RegionalFormat comma = RegionalFormat::fromPattern(QStringLiteral("dd.MM.yyyy"), u',');
    const Statistics commaHours = f.build(file, comma);
    EXPECT_EQ(commaHours.cell(5, 1), QStringLiteral("2,5"));
    EXPECT_EQ(commaHours.cell(1, 2), QStringLiteral("1,5"));
    EXPECT_EQ(item(commaHours, "Total h"), QStringLiteral("14,016"));
}

TEST(StatisticsBuilder, MinimumAndMaximumRules)
{
    // The search starts at 24 for the minimum and 0 for the maximum, both dated 01.01.2003, and
    // only a strictly better value replaces them. So a minimum has to be below 24 and not 0, a
    // maximum has to be above 0, and the first of equal days wins. Where nothing qualifies, the
    // starting value and its date are what the summary shows.
    struct Case {
        const char *name;
        QByteArray data;
        const char *minimum, *maximum;
    };
    const Case cases[] = {
        {"every day 0 or missing", "01.06.2010=0\n02.06.2010=abc\n03.06.2010=\n", "24 on 01.01.2003",
         "0 on 01.01.2003"},
        {"ties: the earliest wins", "01.06.2010=3\n02.06.2010=1\n04.06.2010=3\n05.06.2010=1\n", "1 on 02.06.2010",
         "3 on 01.06.2010"},
        {"24 and more never the minimum", "01.06.2010=24\n02.06.2010=30\n", "24 on 01.01.2003", "30 on 02.06.2010"},
        {"a negative value can be the minimum, never the maximum", "01.06.2010=-2\n03.06.2010=0\n", "-2 on 01.06.2010",
         "0 on 01.01.2003"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const Statistics s = f.build("[init]\nstartdata=01.06.2010\nstopdata=05.06.2010\n[data]\n" + c.data);
        EXPECT_EQ(item(s, "Minim value"), QLatin1String(c.minimum));
        EXPECT_EQ(item(s, "Maxim value"), QLatin1String(c.maximum));
    }
    Fixture f;
    // An entry that is not a number counts as 0, the same as a day with no entry, and does not
    // make the build fail.
    const Statistics zeros = f.build("[init]\nstartdata=01.06.2010\nstopdata=03.06.2010\n[data]\n02.06.2010=x\n");
    for (int day = 1; day <= 3; ++day)
        EXPECT_EQ(zeros.cell(day, 1), QStringLiteral("0"));
    EXPECT_EQ(item(zeros, "Total h"), QStringLiteral("0"));
    EXPECT_EQ(item(zeros, "Medium value"), QStringLiteral("0"));
}

TEST(StatisticsBuilder, MissingDatesAndDateFormatErrors)
{
    // The text is compared exactly, including the leading spaces and the space before the first
    // line break.
    const QString message = QStringLiteral("     Data format from file and Date format are different \n"
                                           "You may delete the file %1\n"
                                           " or change the Regional Settings->DateSeparator \".\"");
    struct Case {
        const char *name;
        QByteArray content;
        bool failed;
        const char *header;
    };
    // A missing date and an unreadable one are told apart. Without a date there is no error, and
    // the header still names the start month, which is 1.2003 when the start date is the missing
    // one. A date that is present but cannot be read, even an empty one, sets the error and leaves
    // the header empty.
    const Case cases[] = {
        {"no startdata", "[init]\nstopdata=05.06.2010\n[data]\n05.06.2010=1\n", false, "1.2003"},
        {"stopdata is the missing-date marker", "[init]\nstartdata=01.04.2010\nstopdata=01.01.2003\n", false, "4.2010"},
        {"no such file", QByteArray(), false, "1.2003"},
        {"other separator", "[init]\nstartdata=01/06/2010\nstopdata=05.06.2010\n", true, ""},
        {"empty stopdata", "[init]\nstartdata=01.06.2010\nstopdata=\n", true, ""},
        {"not a date", "[init]\nstartdata=01.06.2010\nstopdata=31.02.2010\n", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // A null array stands for a file that does not exist, so nothing is written for it. That
        // is also why BuildStatistics is called directly here: Fixture::build would create the
        // file.
        if (!c.content.isNull())
            writeAll(f.path, c.content);
        const Statistics s = BuildStatistics(f.path, german, CellFormat::Hours, 2026);
        EXPECT_EQ(s.error(), c.failed ? message.arg(f.path) : QString());
        EXPECT_EQ(s.monthCount(), 1);
        EXPECT_EQ(s.header(1), QLatin1String(c.header));
        for (int row = 1; row < Statistics::RowCount; ++row)
            EXPECT_EQ(s.cell(row, 1), QString()) << row;
        EXPECT_TRUE(s.summary().empty());
    }
}

TEST(StatisticsBuilder, StopBeforeStartHoldsNoDay)
{
    Fixture f;
    // The entry of 7 June lies in the start's month but before the start, so it must not be
    // counted. The table keeps one column for that month, with a sum of 0 instead of the empty sum
    // of the error cases.
    const Statistics s = f.build("[init]\nstartdata=10.06.2010\nstopdata=05.03.2010\n[data]\n07.06.2010=4\n");
    ASSERT_EQ(s.monthCount(), 1);
    EXPECT_EQ(s.header(1), QStringLiteral("6.2010"));
    EXPECT_EQ(filledDays(s, 1), 0u);
    EXPECT_EQ(s.cell(Statistics::SumRow, 1), QStringLiteral("0"));
    EXPECT_EQ(item(s, "No. of days"), QStringLiteral("0"));
    EXPECT_EQ(item(s, "No. of months"), QStringLiteral("1"));
    // With no days in the range the average is given as 0 and not as the result of a division by
    // zero.
    EXPECT_EQ(item(s, "Medium value"), QStringLiteral("0"));
    EXPECT_EQ(item(s, "Minim value"), QStringLiteral("24 on 01.01.2003"));
    EXPECT_EQ(item(s, "Maxim value"), QStringLiteral("0 on 01.01.2003"));
}

TEST(StatisticsBuilder, ASecondBuildKeepsNothingOfTheFirst)
{
    Fixture f;
    const Statistics first = f.build("[init]\nstartdata=01.01.2005\nstopdata=31.12.2006\n[data]\n15.07.2006=9\n");
    ASSERT_EQ(first.monthCount(), 24);
    const Statistics second = f.build("[init]\nstartdata=02.02.2010\nstopdata=03.02.2010\n");
    EXPECT_EQ(second.monthCount(), 1);
    EXPECT_EQ(second.header(1), QStringLiteral("2.2010"));
    // In the first table column 7 was July 2005, where this cell held "0". A leftover would show
    // up here.
    EXPECT_EQ(second.cell(15, 7), QString());
    EXPECT_EQ(item(second, "Total h"), QStringLiteral("0"));
}

// The plain walk over every calendar day, as the figures are defined.
struct Walked {
    std::vector<QString> headers;
    std::map<std::pair<int, int>, QString> cells; // (row, column)
    std::vector<QString> sums;
    // The same starting values as the summary shows when no day qualifies.
    double total = 0, minimum = 24, maximum = 0;
    QDate minimumDate = noDate(), maximumDate = noDate();
    int days = 0;
};

// Looks up each day by its formatted key, the way the file stores it, and opens a new column
// whenever the month changes. Sums are closed at that change, and once more after the loop for the
// last month.
Walked walk(const std::map<QString, QString> &data, QDate start, QDate stop, const RegionalFormat &format)
{
    Walked w;
    int column = 1, tracker = start.month();
    double monthSum = 0;
    w.headers.push_back(QString::number(start.month()) + format.dateSeparator + QString::number(start.year()));
    // The condition means date <= stop, so the last day is included. If stop lies before start the
    // body never runs, and one column with the sum 0 remains.
    for (QDate date = start; date.addDays(-1) < stop; date = date.addDays(1)) {
        if (date.month() != tracker) {
            tracker = date.month();
            w.sums.push_back(hoursText(monthSum, format));
            // The total grows by whole month sums, not by days. Floating-point addition depends on
            // its order, and the test compares the bits of the result, so adding each day straight
            // to the total could differ in the last place.
            w.total += monthSum;
            monthSum = 0;
            ++column;
            w.headers.push_back(QString::number(date.month()) + format.dateSeparator + QString::number(date.year()));
        }
        const auto found = data.find(dateText(date, format));
        // A missing entry and an unreadable one both give 0, but the cell is still written, since
        // the day belongs to the range.
        const double value = found == data.end() ? 0.0 : parseStoredNumber(found->second, format).value_or(0.0);
        w.cells[{date.day(), column}] = hoursText(value, format);
        monthSum += value;
        if (value != 0 && value < w.minimum) {
            w.minimum = value;
            w.minimumDate = date;
        }
        if (value > w.maximum) {
            w.maximum = value;
            w.maximumDate = date;
        }
        ++w.days;
    }
    w.sums.push_back(hoursText(monthSum, format));
    w.total += monthSum;
    return w;
}

TEST(StatisticsBuilder, MatchesTheDayByDayWalkBitForBit)
{
    const char *patterns[] = {"dd.MM.yyyy", "M/d/yyyy", "yyyy-MM-dd", "d.M.yy"};
    // The fixed seed gives the same data in each run, so a failure can be repeated. The generator
    // is shared by the patterns, so each pattern continues the sequence with other values.
    QRandomGenerator random(20260315);
    for (const char *pattern : patterns) {
        SCOPED_TRACE(pattern);
        const RegionalFormat format = RegionalFormat::fromPattern(QLatin1String(pattern));
        // 29 months that start and end in mid-month and take in two turns of the year besides the
        // leap February of 2004.
        const QDate start(2001, 11, 20), stop(2004, 3, 9);
        std::map<QString, QString> data;
        QByteArray content = "[init]\nstartdata=" + dateText(start, format).toUtf8()
                             + "\nstopdata=" + dateText(stop, format).toUtf8() + "\n[data]\n";
        // The entries reach 40 days past both ends, so a builder that reads outside the range
        // gives other sums.
        for (QDate date = start.addDays(-40); date <= stop.addDays(40); date = date.addDays(1)) {
            // Of 100 rolls, 25 leave the day out, 5 give 0, 3 a text that is no number, 3 the
            // value 25, which can be the maximum but not the minimum, and 2 a negative value. The
            // other 62 give 0 to 23.999 hours in steps of 0.001.
            const quint32 roll = random.bounded(100);
            if (roll < 25)
                continue; // a day without an entry
            QString value;
            if (roll < 30)
                value = QStringLiteral("0");
            else if (roll < 33)
                value = QStringLiteral("n/a");
            else if (roll < 36)
                value = QStringLiteral("25");
            else if (roll < 38)
                value = QStringLiteral("-0.5");
            else
                value = hoursText(double(random.bounded(24000)) / 1000.0, format);
            data[dateText(date, format)] = value;
            content += dateText(date, format).toUtf8() + '=' + value.toUtf8() + '\n';
        }
        Fixture f;
        const Statistics s = f.build(content, format);
        const Walked w = walk(data, start, stop, format);

        ASSERT_EQ(s.monthCount(), int(w.headers.size()));
        for (int col = 1; col <= s.monthCount(); ++col) {
            EXPECT_EQ(s.header(col), w.headers[std::size_t(col - 1)]);
            EXPECT_EQ(s.cell(Statistics::SumRow, col), w.sums[std::size_t(col - 1)]) << col;
            for (int row = 1; row <= 31; ++row) {
                const auto found = w.cells.find({row, col});
                EXPECT_EQ(s.cell(row, col), found == w.cells.end() ? QString() : found->second) << row << "," << col;
            }
        }
        const double total = s.totalHours();
        // Compares the bytes of the two doubles, so a difference in the last bit fails, which a
        // tolerance or a rounded text would hide.
        EXPECT_EQ(std::memcmp(&w.total, &total, sizeof(double)), 0) << w.total << " " << total;
        EXPECT_EQ(s.dayCount(), w.days);
        EXPECT_EQ(item(s, "Minim value"), hoursText(w.minimum, format) + " on " + dateText(w.minimumDate, format));
        EXPECT_EQ(item(s, "Maxim value"), hoursText(w.maximum, format) + " on " + dateText(w.maximumDate, format));
        EXPECT_EQ(item(s, "Medium value"), hoursText(w.total / w.days, format));
    }
}

TEST(StatisticsBuilder, ARangeToTheLastRepresentableYearStaysSmall)
{
    Fixture f;
    const Statistics s = f.build("[init]\nstartdata=01.01.2003\nstopdata=31.12.9999\n");
    EXPECT_TRUE(s.summary().empty()); // 1 January 2003 is the missing-date marker
    // The range has to start on 2 January, because the day before would be taken for a missing
    // date and give an empty summary. It spans 7997 years, or 95964 columns, with hours on the
    // first and last day only.
    const Statistics wide = f.build("[init]\nstartdata=02.01.2003\nstopdata=31.12.9999\n"
                                    "[data]\n02.01.2003=1\n31.12.9999=2\n");
    ASSERT_EQ(wide.monthCount(), (9999 - 2003 + 1) * 12);
    EXPECT_EQ(wide.header(wide.monthCount()), QStringLiteral("12.9999"));
    EXPECT_EQ(wide.cell(31, wide.monthCount()), QStringLiteral("2"));
    EXPECT_EQ(wide.cell(1, 1), QString());
    // daysTo leaves out one of the two ends, hence the + 1.
    EXPECT_EQ(item(wide, "No. of days"), QString::number(QDate(2003, 1, 2).daysTo(QDate(9999, 12, 31)) + 1));
    EXPECT_EQ(item(wide, "Total h"), QStringLiteral("3"));
}

} // namespace
} // namespace horolan
