#include "statistics/DayBins.h"

#include <algorithm>

namespace horolan {

namespace {

qint64 floorDiv(qint64 a, qint64 b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The bins of a size that meet from..to, each still empty; not for years.
std::vector<Bin> emptyBins(BinSize size, qint64 from, qint64 to)
{
    std::vector<Bin> bins;
    if (to < from)
        return bins;
    switch (size) {
    case BinSize::Day:
        bins.reserve(std::size_t(to - from + 1));
        for (qint64 day = from; day <= to; ++day)
            bins.push_back({day, day, 0.0});
        break;
    case BinSize::Week:
        for (qint64 monday = weekStartOf(from); monday <= to; monday += 7)
            bins.push_back({std::max(monday, from), std::min(monday + 6, to), 0.0});
        break;
    case BinSize::Month:
    case BinSize::Year:
        for (qint64 month = monthIndexOf(from), last = monthIndexOf(to); month <= last; ++month)
            bins.push_back({std::max(firstDayOfMonth(month), from), std::min(firstDayOfMonth(month + 1) - 1, to), 0.0});
        break;
    }
    return bins;
}

// forEachDay(visit) calls visit(julianDay, hours) for the days of from..to in date order.
template <typename ForEachDay>
std::vector<Bin> summed(BinSize size, qint64 from, qint64 to, ForEachDay &&forEachDay)
{
    std::vector<Bin> bins = emptyBins(size, from, to);
    if (bins.empty())
        return bins;
    std::size_t at = 0;
    forEachDay([&](qint64 day, double hours) {
        while (day > bins[at].last)
            ++at;
        bins[at].hours += hours;
    });
    if (size != BinSize::Year)
        return bins;
    std::vector<Bin> years;
    qint64 year = 0;
    for (const Bin &month : bins) {
        const qint64 of = yearOfDay(month.first);
        if (years.empty() || of != year) {
            years.push_back({month.first, month.last, 0.0});
            year = of;
        }
        years.back().last = month.last;
        years.back().hours += month.hours;
    }
    return years;
}

} // namespace

double DayHistory::hoursOn(qint64 julianDay) const
{
    const auto found = std::lower_bound(days.begin(), days.end(), julianDay,
                                        [](const StoredDay &d, qint64 jd) { return d.julianDay < jd; });
    return found != days.end() && found->julianDay == julianDay ? found->hours : 0.0;
}

std::vector<Bin> binsOf(const DayHistory &history, BinSize size, qint64 from, qint64 to)
{
    from = std::max(from, history.first);
    to = std::min(to, history.last);
    return summed(size, from, to, [&](auto &&visit) {
        const auto begin = std::lower_bound(history.days.begin(), history.days.end(), from,
                                            [](const StoredDay &d, qint64 jd) { return d.julianDay < jd; });
        for (auto day = begin; day != history.days.end() && day->julianDay <= to; ++day)
            visit(day->julianDay, day->hours);
    });
}

std::vector<Bin> binsOf(const DayHistory &history, BinSize size)
{
    return binsOf(history, size, history.first, history.last);
}

std::vector<Bin> binsOf(std::span<const double> hours, qint64 first, BinSize size)
{
    return summed(size, first, first + qint64(hours.size()) - 1, [&](auto &&visit) {
        for (std::size_t i = 0; i < hours.size(); ++i)
            visit(first + qint64(i), hours[i]);
    });
}

qint64 firstDayOfMonth(qint64 monthIndex)
{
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
    const qint64 thursday = weekStartOf(julianDay) + 3;
    const int year = yearOfDay(thursday);
    return {year, int((thursday - julianDayOf(year, 1, 1)) / 7) + 1};
}

} // namespace horolan
