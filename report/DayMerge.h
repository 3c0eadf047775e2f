#pragma once

#include "report/DataFileReading.h"
#include "report/ReportOptions.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace horolan::report {

// Every day of a range, each the sum of the files' hours in the order the
// files were given, with each file's share when asked for.
struct MergedDays {
    QDate first, last;                       // no day when last < first
    std::vector<double> hours;               // one per day of first..last
    std::vector<std::vector<double>> shares; // per file, one per day; empty unless kept

    qint64 dayCount() const { return qint64(hours.size()); }
    QDate date(qint64 index) const { return first.addDays(index); }
};

// From the earliest start to the latest stop of the files that have a day
// (of all files when none has); invalid dates when there are no files.
struct DayRange {
    QDate first, last;
};
DayRange rangeOf(const std::vector<FileDays> &files);

// The range is rangeOf the files, narrowed to from..to; each file adds only
// the days of its own range.
MergedDays mergeDays(const std::vector<FileDays> &files, std::optional<QDate> from, std::optional<QDate> to,
                     bool keepShares);

// The nine figures of the statistics window's summary, over merged days.
struct Summary {
    qint64 dayCount = 0;
    int monthCount = 1;
    QDate first, last; // invalid: an open side of a range asked for that holds no day
    double total = 0;
    double medium = 0;
    std::optional<QDate> minimumDate, maximumDate; // none without a day above or below 0
    double minimum = 0, maximum = 0;
};

// One sum per calendar month from the first day's month to the last's, each
// added up in date order, as the statistics window sums its month columns.
std::vector<double> monthSums(const MergedDays &days);
// The total is the sum of the month sums; the smallest day is the smallest
// non-zero one, and the earlier of equal days wins.
Summary summarize(const MergedDays &days);
// The summary of the range asked for (from and to, either open). One that
// holds no day counts no day and no month and keeps the range as asked, an
// open side as an invalid date; any other is summarize's.
Summary summarize(const MergedDays &days, std::optional<QDate> from, std::optional<QDate> to);

// One row of a table or a bar of a chart: a day, an ISO week (week above 0,
// year the week-numbering year, month and day 0), or a month (day 0).
struct Row {
    int year = 0, month = 0, day = 0, week = 0; // week in the padding before hours: a row stays 48 bytes
    double hours = 0;
    std::vector<double> shares; // per file, when kept

    // The ISO date, YYYY-Www or YYYY-MM; into out, which has room for 10 bytes, returning its end.
    char *writeLabel(char *out) const;
    QString label() const;
};

std::vector<Row> rowsOf(const MergedDays &days, Grouping by);

// Automatic chooses days for ranges up to this many days and months beyond.
constexpr qint64 ChartDaysAtMost = 62;
// A chart asked for by day shows months beyond this many days.
constexpr qint64 ChartBarsAtMost = 5000;
Grouping resolve(Grouping by, Output output, qint64 dayCount);

} // namespace horolan::report
