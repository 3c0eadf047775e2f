#pragma once

#include "timekeeping/DayValues.h"

#include <QtGlobal>

#include <functional>
#include <span>
#include <vector>

namespace horolan {

// The days of one data file as the statistics walk them: every calendar day
// from first to last (Julian days, both included; none when last < first),
// of which the stored ones are kept in date order.
struct DayHistory {
    qint64 first = 1, last = 0;
    std::vector<StoredDay> days; // within first..last, one per day, in date order

    bool empty() const { return last < first; }
    // 0 for a day without an entry.
    double hoursOn(qint64 julianDay) const;
};

enum class BinSize { Day, Week, Month, Year };

// The hours of a run of days: one day, an ISO week (Monday to Sunday), a
// calendar month or year, cut to the range it was summed over.
struct Bin {
    qint64 first, last; // Julian days
    double hours;
};

// Every bin that meets from..to (cut to the history's range), in date order,
// those without a stored day too. Days are added into their bin in date
// order, and a year is the sum of its month sums, as the statistics' total
// is: a chart's bars add up to the window's figures exactly.
std::vector<Bin> binsOf(const DayHistory &history, BinSize size, qint64 from, qint64 to);
// The same bins one at a time, kept nowhere: a range of thousands of years
// costs no list of its months.
void forEachBin(const DayHistory &history, BinSize size, qint64 from, qint64 to,
                const std::function<void(const Bin &)> &visit);
std::vector<Bin> binsOf(const DayHistory &history, BinSize size);
// The same over every day's hours, hours[i] being the day first + i (the
// days of several files merged).
std::vector<Bin> binsOf(std::span<const double> hours, qint64 first, BinSize size);
void forEachBin(std::span<const double> hours, qint64 first, BinSize size,
                const std::function<void(const Bin &)> &visit);

// The first day of a month, given as year * 12 + month - 1.
qint64 firstDayOfMonth(qint64 monthIndex);
// The calendar year of a day.
int yearOfDay(qint64 julianDay);

// The Monday that starts the ISO week of a day.
qint64 weekStartOf(qint64 julianDay);
struct IsoWeek {
    int year; // the week-numbering year: that of the week's Thursday
    int week; // 1 to 53
};
IsoWeek isoWeekOf(qint64 julianDay);

} // namespace horolan
