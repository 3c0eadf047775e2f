/*
 * Cuts a range of Julian days into day, week, month or year bins and sums the hours of each.
 * Stored days with gaps and a dense span of hours both go through stream, which picks the bin
 * bounds and asks a callback for the hours up to each bin's last day. The callbacks keep a
 * position that moves forward, so bins have to be asked for once and in date order. The binsOf
 * functions collect what forEachBin visits, and the calendar helpers at the end supply the bounds.
 */
#include "statistics/DayBins.h"

#include <algorithm>

namespace horolan {

namespace {

// Rounds down where plain division rounds towards zero; b must be positive. floorDiv(-1, 12) is
// -((1 + 11) / 12) = -1, so month index -1 is December of year -1, not a month of year 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The last day of the bin that holds a day; not for years.
qint64 binEnd(BinSize size, qint64 day)
{
    switch (size) {
    case BinSize::Day: return day;
    case BinSize::Week: return weekStartOf(day) + 6;
    case BinSize::Month:
    case BinSize::Year: break;
    }
    return firstDayOfMonth(monthIndexOf(day) + 1) - 1;
}

// sumUpTo(last) adds the days after the previous call's up to last, in date
// order, from 0: each bin's sum is formed as a walk over its days forms it.
template <typename SumUpTo, typename Visit>
void streamRuns(BinSize size, qint64 from, qint64 to, SumUpTo &&sumUpTo, Visit &&visit)
{
    if (size == BinSize::Month) {
        // Month by month: one day count per month, not a date conversion.
        qint64 month = monthIndexOf(from);
        for (qint64 first = from; first <= to; ++month) {
            // The range cuts the outer bins: 10 January to 5 March gives 10 to 31 January, all of
            // February and 1 to 5 March.
            const qint64 last = std::min(firstDayOfMonth(month + 1) - 1, to);
            visit(Bin{first, last, sumUpTo(last)});
            first = last + 1;
        }
        return;
    }
    for (qint64 first = from; first <= to;) {
        const qint64 last = std::min(binEnd(size, first), to);
        visit(Bin{first, last, sumUpTo(last)});
        first = last + 1;
    }
}

template <typename SumUpTo, typename Visit>
void stream(BinSize size, qint64 from, qint64 to, SumUpTo &&sumUpTo, Visit &&visit)
{
    // An empty range visits nothing and leaves the callback's position untouched.
    if (to < from)
        return;
    if (size == BinSize::Year) {
        Bin year{from, from, 0.0};
        bool open = false;
        int current = 0;
        streamRuns(BinSize::Month, from, to, sumUpTo, [&](const Bin &month) {
            const int of = yearOfDay(month.first);
            // A month of another year closes the open year and hands it on before a new one
            // starts.
            if (open && of != current) {
                visit(year);
                open = false;
            }
            if (!open) {
                year = {month.first, month.last, 0.0};
                current = of;
                open = true;
            }
            year.last = month.last;
            year.hours += month.hours;
        });
        // No later month closes the last year, so it is handed on here.
        if (open)
            visit(year);
        return;
    }
    streamRuns(size, from, to, sumUpTo, visit);
}

std::size_t binCount(BinSize size, qint64 from, qint64 to)
{
    if (to < from)
        return 0;
    switch (size) {
    case BinSize::Day: return std::size_t(to - from + 1);
    // Counted from the Monday of the first week: Wednesday to the next Tuesday is 8 / 7 + 1 = 2
    // weeks.
    case BinSize::Week: return std::size_t((to - weekStartOf(from)) / 7 + 1);
    case BinSize::Month: return std::size_t(monthIndexOf(to) - monthIndexOf(from) + 1);
    case BinSize::Year: break;
    }
    return std::size_t(yearOfDay(to) - yearOfDay(from) + 1);
}

template <typename ForEach>
std::vector<Bin> collected(BinSize size, qint64 from, qint64 to, ForEach &&forEach)
{
    std::vector<Bin> bins;
    bins.reserve(binCount(size, from, to));
    forEach([&](const Bin &bin) { bins.push_back(bin); });
    return bins;
}

} // namespace

double DayHistory::hoursOn(qint64 julianDay) const
{
    // The search relies on days being in date order. For a day without an entry it stops at a
    // later day or the end, and both read as 0.
    const auto found = std::lower_bound(days.begin(), days.end(), julianDay,
                                        [](const StoredDay &d, qint64 jd) { return d.julianDay < jd; });
    return found != days.end() && found->julianDay == julianDay ? found->hours : 0.0;
}

void forEachBin(const DayHistory &history, BinSize size, qint64 from, qint64 to,
                const std::function<void(const Bin &)> &visit)
{
    from = std::max(from, history.first);
    to = std::min(to, history.last);
    // Skips the stored days before from; the callback below adds everything up to last and would
    // put them into the first bin.
    auto day = std::lower_bound(history.days.begin(), history.days.end(), from,
                                [](const StoredDay &d, qint64 jd) { return d.julianDay < jd; });
    const auto end = history.days.end();
    stream(
        size, from, to,
        [&](qint64 last) {
            double sum = 0;
            for (; day != end && day->julianDay <= last; ++day)
                sum += day->hours;
            return sum;
        },
        visit);
}

std::vector<Bin> binsOf(const DayHistory &history, BinSize size, qint64 from, qint64 to)
{
    // Cut here too, so that the reservation counts bins within the history, however wide the range
    // asked for.
    from = std::max(from, history.first);
    to = std::min(to, history.last);
    return collected(size, from, to, [&](auto &&visit) { forEachBin(history, size, from, to, visit); });
}

std::vector<Bin> binsOf(const DayHistory &history, BinSize size)
{
    return binsOf(history, size, history.first, history.last);
}

void forEachBin(std::span<const double> hours, qint64 first, BinSize size,
                const std::function<void(const Bin &)> &visit)
{
    std::size_t at = 0;
    stream(
        size, first, first + qint64(hours.size()) - 1,
        [&](qint64 upTo) {
            double sum = 0;
            for (; at < hours.size() && first + qint64(at) <= upTo; ++at)
                sum += hours[at];
            return sum;
        },
        visit);
}

std::vector<Bin> binsOf(std::span<const double> hours, qint64 first, BinSize size)
{
    return collected(size, first, first + qint64(hours.size()) - 1,
                     [&](auto &&visit) { forEachBin(hours, first, size, visit); });
}

qint64 firstDayOfMonth(qint64 monthIndex)
{
    // An index one past December needs no special case: 24311 is 2025 and month 12, 24312 is 2026
    // and month 1.
    const qint64 year = floorDiv(monthIndex, 12);
    return julianDayOf(int(year), int(monthIndex - year * 12) + 1, 1);
}

int yearOfDay(qint64 julianDay)
{
    return int(floorDiv(monthIndexOf(julianDay), 12));
}

qint64 weekStartOf(qint64 julianDay)
{
    // Julian day 0 was a Monday.
    return julianDay - (julianDay - floorDiv(julianDay, 7) * 7);
}

IsoWeek isoWeekOf(qint64 julianDay)
{
    // Friday 1 January 2027 has its Thursday on 31 December 2026, 364 days after 1 January: 364 /
    // 7 + 1 gives week 53 of 2026.
    const qint64 thursday = weekStartOf(julianDay) + 3;
    const int year = yearOfDay(thursday);
    return {year, int((thursday - julianDayOf(year, 1, 1)) / 7) + 1};
}

} // namespace horolan
