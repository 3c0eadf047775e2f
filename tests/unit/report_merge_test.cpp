/*
 * Checks how the days of several files become one range of hours, and how that range is grouped
 * into rows and summed up. The data flows from file() through mergeDays() to rowsOf() and
 * summarize(), which both work on the merged days alone. The later tests narrow the range, add
 * files that have no day, and ask for ranges in which no day lies. The hours in the merge tests
 * are sums of binary fractions such as 0.25, so doubles can be compared exactly.
 */
#include "report/DayMerge.h"

#include <gtest/gtest.h>

namespace horolan::report {
namespace {

// Stores the days just as given, even those outside start to stop or with stop before start; some
// cases below depend on such files.
FileDays file(const QDate &start, const QDate &stop, const std::vector<std::pair<QDate, double>> &days)
{
    FileDays f;
    f.start = start;
    f.stop = stop;
    for (const auto &[date, hours] : days)
        f.days.push_back({date.toJulianDay(), hours});
    return f;
}

QDate dec(int day)
{
    return QDate(2026, 12, day);
}

// A laptop from 28 November to 3 December, a desktop from 2 to 5 December.
const std::vector<FileDays> twoMachines = {
    file(QDate(2026, 11, 28), dec(3),
         {{QDate(2026, 11, 28), 1}, {QDate(2026, 11, 30), 2.5}, {dec(2), 0.25}, {dec(3), 4}}),
    file(dec(2), dec(5), {{dec(2), 3}, {dec(3), 0.5}, {dec(5), 6}}),
};

TEST(ReportMerge, FilesMergeDayByDayWithEachShare)
{
    const MergedDays merged = mergeDays(twoMachines, std::nullopt, std::nullopt, true);
    EXPECT_EQ(merged.first, QDate(2026, 11, 28));
    EXPECT_EQ(merged.last, dec(5));
    // The list is dense, with one entry for each day from 28 November to 5 December and 0 where no
    // file has hours. Index 4 is 2 December, on which both files have a share: 0.25 + 3 = 3.25.
    const std::vector<double> sums = {1, 0, 2.5, 0, 3.25, 4.5, 0, 6};
    EXPECT_EQ(merged.hours, sums);
    // Shares are indexed by file and then by day. Each list spans the whole merged range, with
    // zeros on the days its file does not cover, so one index fits the sums and all the shares.
    EXPECT_EQ(merged.shares[0], (std::vector<double>{1, 0, 2.5, 0, 0.25, 4, 0, 0}));
    EXPECT_EQ(merged.shares[1], (std::vector<double>{0, 0, 0, 0, 3, 0.5, 0, 6}));

    const std::vector<Row> months = rowsOf(merged, Grouping::Month);
    ASSERT_EQ(months.size(), 2u);
    EXPECT_EQ(months[0].label(), QStringLiteral("2026-11"));
    // November has 1 + 2.5 hours, all of them from the first file. December has 3.25 + 4.5 + 6 =
    // 13.75, made of 4.25 from the first file and 9.5 from the second.
    EXPECT_EQ(months[0].hours, 3.5);
    EXPECT_EQ(months[0].shares, (std::vector<double>{3.5, 0}));
    EXPECT_EQ(months[1].label(), QStringLiteral("2026-12"));
    EXPECT_EQ(months[1].hours, 13.75);
    EXPECT_EQ(months[1].shares, (std::vector<double>{4.25, 9.5}));

    const std::vector<Row> days = rowsOf(merged, Grouping::Day);
    ASSERT_EQ(days.size(), 8u);
    EXPECT_EQ(days[4].label(), QStringLiteral("2026-12-02"));
    EXPECT_EQ(days[4].shares, (std::vector<double>{0.25, 3}));

    const Summary s = summarize(merged);
    // Days without hours count as days, so the average is 17.25 / 8 and not 17.25 / 5. The minimum
    // passes over them: it is 1 on 28 November and not 0.
    EXPECT_EQ(s.dayCount, 8);
    EXPECT_EQ(s.monthCount, 2);
    EXPECT_EQ(s.total, 17.25);
    EXPECT_EQ(s.minimum, 1);
    EXPECT_EQ(s.minimumDate, QDate(2026, 11, 28));
    EXPECT_EQ(s.maximum, 6);
    EXPECT_EQ(s.maximumDate, dec(5));
    EXPECT_EQ(s.medium, 17.25 / 8);
}

TEST(ReportMerge, RangesNarrowAndFilesAddOnlyTheirOwnDays)
{
    struct Case {
        const char *name;
        std::vector<FileDays> files;
        // An empty bound leaves that end to the files.
        std::optional<QDate> from, to;
        QDate first, last;
        std::vector<double> hours;
    };
    // A bound only narrows: asking for 4 to 31 December still ends at 5 December, the last day of
    // the files. Asking for 20 to 31 December puts first at the 20th and last at the 5th, and a
    // first day after the last is how an empty range looks.
    const Case cases[] = {
        {"narrowed to the overlap", twoMachines, dec(2), dec(3), dec(2), dec(3), {3.25, 4.5}},
        {"narrowed beyond the files", twoMachines, dec(4), dec(31), dec(4), dec(5), {0, 6}},
        {"outside every file", twoMachines, dec(20), dec(31), dec(20), dec(5), {}},
        // A day stored outside a file's own range is not its day.
        {"a file's days beyond its stop",
         {file(dec(1), dec(2), {{dec(1), 1}, {dec(3), 5}}), file(dec(1), dec(4), {})},
         std::nullopt,
         std::nullopt,
         dec(1),
         dec(4),
         {1, 0, 0, 0}},
        // A file whose stop lies before its start has no day and widens nothing.
        {"a file without a day",
         {file(dec(10), dec(11), {{dec(10), 2}}), file(dec(30), dec(1), {})},
         std::nullopt,
         std::nullopt,
         dec(10),
         dec(11),
         {2, 0}},
        {"only files without a day", {file(dec(30), dec(1), {})}, std::nullopt, std::nullopt, dec(30), dec(1), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MergedDays merged = mergeDays(c.files, c.from, c.to, false);
        EXPECT_EQ(merged.first, c.first);
        EXPECT_EQ(merged.last, c.last);
        EXPECT_EQ(merged.hours, c.hours);
        EXPECT_TRUE(merged.shares.empty());
        const Summary s = summarize(merged);
        EXPECT_EQ(s.dayCount, qint64(c.hours.size()));
        // No bounds are given to summarize() here, so an empty range still counts one month. The
        // average has to be 0 although there is no day to divide by, and the extremes have no
        // date.
        if (c.hours.empty()) {
            EXPECT_EQ(s.monthCount, 1);
            EXPECT_EQ(s.medium, 0);
            EXPECT_FALSE(s.minimumDate);
            EXPECT_FALSE(s.maximumDate);
            EXPECT_TRUE(rowsOf(merged, Grouping::Month).empty());
        }
    }
}

// When the bounds are passed on to summarize() and no day lies between them, the summary shows
// these bounds in place of the crossed dates of the merged range, and counts 0 months instead of
// 1.
TEST(ReportMerge, ARangeAskedForThatHoldsNoDayIsSummarizedAsAsked)
{
    // A named empty optional, since the pairs at the end need std::optional<QDate> as their
    // deduced type, which std::nullopt would not give.
    const std::optional<QDate> none;
    // Stop lies before start, so the 2 hours stored for 10 December belong to no day of the file,
    // although the range asked for includes that date.
    const std::vector<FileDays> withoutDay = {file(dec(30), dec(1), {{dec(10), 2}})};
    struct Case {
        const char *name;
        // A reference, so the vectors have to outlive the table.
        const std::vector<FileDays> &files;
        std::optional<QDate> from, to;
        QDate first, last; // shown; invalid: open
    };
    const Case cases[] = {
        {"a year before the files", twoMachines, QDate(2025, 1, 1), QDate(2025, 12, 31), QDate(2025, 1, 1),
         QDate(2025, 12, 31)},
        {"from a day after them", twoMachines, dec(20), none, dec(20), QDate()},
        {"up to a day before them", twoMachines, none, QDate(2026, 11, 1), QDate(), QDate(2026, 11, 1)},
        {"files without a day", withoutDay, dec(1), dec(31), dec(1), dec(31)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Summary s = summarize(mergeDays(c.files, c.from, c.to, false), c.from, c.to);
        EXPECT_EQ(s.dayCount, 0);
        EXPECT_EQ(s.monthCount, 0);
        EXPECT_EQ(s.first, c.first);
        EXPECT_EQ(s.last, c.last);
        EXPECT_EQ(s.total, 0);
        EXPECT_EQ(s.medium, 0);
        EXPECT_FALSE(s.minimumDate);
        EXPECT_FALSE(s.maximumDate);
    }

    // A range that holds days, and no range at all, are summed as ever.
    for (const auto &[from, to] : {std::pair{std::optional(dec(3)), none}, std::pair{none, none}}) {
        const MergedDays merged = mergeDays(twoMachines, from, to, false);
        // As soon as the merged range holds a day, the bounds must change nothing: from 3 December
        // on, both calls describe 3 to 5 December.
        const Summary asked = summarize(merged, from, to), plain = summarize(merged);
        EXPECT_EQ(asked.dayCount, plain.dayCount);
        EXPECT_EQ(asked.monthCount, plain.monthCount);
        EXPECT_EQ(asked.first, plain.first);
        EXPECT_EQ(asked.last, plain.last);
        EXPECT_EQ(asked.total, plain.total);
    }
}

// Automatic goes by the output: months for the summary even with 10 days, days for CSV even with
// 10000. A chart shows days up to and including ChartDaysAtMost, and one day more turns the rows
// to months when there is no text output. A grouping that was asked for stays, however many days
// there are.
TEST(ReportMerge, EachOutputChoosesItsRows)
{
    EXPECT_EQ(resolve(Grouping::Automatic, Output::Summary, 10), Grouping::Month);
    EXPECT_EQ(resolve(Grouping::Automatic, Output::Csv, 10000), Grouping::Day);
    EXPECT_EQ(resolve(Grouping::Automatic, Output::Chart, ChartDaysAtMost), Grouping::Day);
    EXPECT_EQ(resolve(Grouping::Automatic, Output::Nothing, ChartDaysAtMost + 1), Grouping::Month);
    EXPECT_EQ(resolve(Grouping::Day, Output::Chart, 10000), Grouping::Day);
}

} // namespace
} // namespace horolan::report
