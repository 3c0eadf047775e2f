/*
 * Adds the days of several files into one array with a slot per calendar day, then draws the
 * summary and the table rows from it. The range comes first, from the files and the limits asked
 * for, as the index of a day is its distance from the first day. Shares per file use the same
 * index, so they split into the same months or weeks as the sums. Months and weeks are cut by
 * forEachBin for the summary and the rows alike, which keeps their figures in step.
 */
#include "report/DayMerge.h"

#include "statistics/DayBins.h"

#include <algorithm>

namespace horolan::report {

namespace {

// Fills from the right and pads with zeros: 7 in width 2 gives "07". The value must not be
// negative and should fit the width, as higher digits are dropped. No end mark is written.
char *digits(char *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = char('0' + value % 10);
    return out + width;
}

} // namespace

char *Row::writeLabel(char *out) const
{
    out = digits(out, year, 4);
    *out++ = '-';
    // Tested before the month, which is 0 in a week's row.
    if (week > 0) {
        *out++ = 'W';
        return digits(out, week, 2);
    }
    out = digits(out, month, 2);
    if (day == 0)
        return out;
    *out++ = '-';
    return digits(out, day, 2);
}

QString Row::label() const
{
    // Just enough for the longest label, a full date: 4 + 1 + 2 + 1 + 2. There is no closing zero,
    // so the length comes from the returned end.
    char text[10];
    return QString::fromLatin1(text, writeLabel(text) - text);
}

DayRange rangeOf(const std::vector<FileDays> &files)
{
    DayRange range;
    // Files without a day bound the range only when no file has one.
    for (const bool withDaysOnly : {true, false}) {
        for (const FileDays &file : files) {
            // A file of 1 to 10 March keeps that range, even if another one without days starts in
            // May.
            if (withDaysOnly && file.stop < file.start)
                continue;
            if (!range.first.isValid() || file.start < range.first)
                range.first = file.start;
            if (!range.last.isValid() || file.stop > range.last)
                range.last = file.stop;
        }
        if (range.first.isValid())
            break;
    }
    return range;
}

MergedDays mergeDays(const std::vector<FileDays> &files, std::optional<QDate> from, std::optional<QDate> to,
                     bool keepShares)
{
    MergedDays merged;
    const DayRange range = rangeOf(files);
    merged.first = range.first;
    merged.last = range.last;
    // A limit can only narrow the files' range. It sets an end by itself only when there are no
    // files.
    if (from && (!merged.first.isValid() || *from > merged.first))
        merged.first = *from;
    if (to && (!merged.last.isValid() || *to < merged.last))
        merged.last = *to;
    // An end is still unknown, so hours stays empty and dayCount gives 0.
    if (!merged.first.isValid() || !merged.last.isValid())
        return merged;

    const qint64 first = merged.first.toJulianDay();
    // Limits that cross, or lie outside the files' range, give 0 days.
    const qint64 count = std::max<qint64>(0, merged.last.toJulianDay() - first + 1);
    merged.hours.assign(std::size_t(count), 0.0);
    if (keepShares)
        merged.shares.assign(files.size(), std::vector<double>(std::size_t(count), 0.0));
    for (std::size_t f = 0; f < files.size(); ++f) {
        const qint64 start = files[f].start.toJulianDay(), stop = files[f].stop.toJulianDay();
        for (const StoredDay &day : files[f].days) {
            // Placed by date, so the order of a file's days does not matter. Days without an entry
            // keep their 0.0.
            const qint64 at = day.julianDay - first;
            if (at < 0 || at >= count || day.julianDay < start || day.julianDay > stop)
                continue;
            merged.hours[std::size_t(at)] += day.hours;
            if (keepShares)
                merged.shares[f][std::size_t(at)] += day.hours;
        }
    }
    return merged;
}

std::vector<double> monthSums(const MergedDays &days)
{
    // An empty range still has one month of 0, which matches the monthCount a Summary starts with.
    if (days.dayCount() == 0)
        return {0.0};
    std::vector<double> sums;
    forEachBin(days.hours, days.first.toJulianDay(), BinSize::Month,
               [&](const Bin &month) { sums.push_back(month.hours); });
    return sums;
}

Summary summarize(const MergedDays &days)
{
    Summary s;
    s.first = days.first;
    s.last = days.last;
    s.dayCount = days.dayCount();
    const std::vector<double> sums = monthSums(days);
    s.monthCount = int(sums.size());
    // Floating-point sums depend on their order, so adding the days directly could differ in the
    // last digits.
    for (const double sum : sums)
        s.total += sum;
    s.medium = s.dayCount > 0 ? s.total / double(s.dayCount) : 0.0;
    for (qint64 i = 0; i < s.dayCount; ++i) {
        const double h = days.hours[std::size_t(i)];
        // The strict comparison keeps the earlier of equal days. For 0, 2, 1, 1 the minimum is 1
        // on the third day and the maximum 2 on the second.
        if (h != 0 && (!s.minimumDate || h < s.minimum)) {
            s.minimum = h;
            s.minimumDate = days.date(i);
        }
        if (h > 0 && (!s.maximumDate || h > s.maximum)) {
            s.maximum = h;
            s.maximumDate = days.date(i);
        }
    }
    return s;
}

Summary summarize(const MergedDays &days, std::optional<QDate> from, std::optional<QDate> to)
{
    // With neither limit given, even an empty range goes to the other overload and counts one
    // month.
    if ((!from && !to) || days.dayCount() > 0)
        return summarize(days);
    Summary s;
    s.monthCount = 0;
    s.first = from.value_or(QDate());
    s.last = to.value_or(QDate());
    return s;
}

std::vector<Row> rowsOf(const MergedDays &days, Grouping by)
{
    std::vector<Row> rows;
    if (days.dayCount() == 0)
        return rows;
    // Automatic would end up as days here, so callers pass it through resolve first.
    const BinSize size = by == Grouping::Month ? BinSize::Month : by == Grouping::Week ? BinSize::Week : BinSize::Day;
    const qint64 first = days.first.toJulianDay();
    if (size == BinSize::Day)
        rows.reserve(std::size_t(days.dayCount()));
    // Rows straight from the bins: a million days keep no list of bins besides them.
    forEachBin(days.hours, first, size, [&](const Bin &bin) {
        Row &row = rows.emplace_back();
        if (size == BinSize::Week) {
            // The week's year can differ from the date's: 1 January 2005 belongs to 2004-W53.
            const IsoWeek week = isoWeekOf(bin.first);
            row.year = week.year;
            row.week = week.week;
        } else {
            QDate::fromJulianDay(bin.first).getDate(&row.year, &row.month, &row.day);
            if (size == BinSize::Month)
                row.day = 0;
        }
        row.hours = bin.hours;
        row.shares.reserve(days.shares.size());
    });
    for (const std::vector<double> &share : days.shares) {
        std::size_t at = 0;
        // Each share has the length and first day of hours, so its bins come in the same number
        // and order as the rows. A longer share would index past the last row.
        forEachBin(share, first, size, [&](const Bin &bin) { rows[at++].shares.push_back(bin.hours); });
    }
    return rows;
}

Grouping resolve(Grouping by, Output output, qint64 dayCount)
{
    // An explicit choice is returned as it is, without a look at the number of days.
    if (by != Grouping::Automatic)
        return by;
    switch (output) {
    case Output::Summary: return Grouping::Month;
    case Output::Csv:
    case Output::Json: return Grouping::Day;
    case Output::Chart:
    case Output::Nothing: break;
    }
    // For example, 62 days are shown by day and 63 by month.
    return dayCount <= ChartDaysAtMost ? Grouping::Day : Grouping::Month;
}

} // namespace horolan::report
