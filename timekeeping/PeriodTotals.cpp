#include "timekeeping/PeriodTotals.h"

#include "timekeeping/DayValues.h"

namespace horolan {

std::optional<PeriodTotals> loadTotals(const IniStore &dataFile, const RegionalFormat &format, int referenceYear)
{
    const QString init = QStringLiteral("init");
    const QString noDateText = dateText(noDate(), format);
    const auto start = parseDate(dataFile.readString(init, QStringLiteral("startdata"), noDateText), format,
                                 referenceYear);
    if (!start)
        return std::nullopt;
    const auto stop = parseDate(dataFile.readString(init, QStringLiteral("stopdata"), noDateText), format,
                                referenceYear);
    if (!stop)
        return std::nullopt;

    PeriodTotals totals;
    if (*start == noDate() || *stop == noDate() || *stop < *start)
        return totals;

    // Days without an entry add nothing, so walking the stored days alone
    // gives the same sums, in the same order, as walking every calendar day.
    double monthSum = 0;
    int bucket = -1;
    const auto add = [&](const StoredDay &day, int month) {
        if (month != bucket) {
            totals.totalHours += monthSum;
            monthSum = 0;
            bucket = month;
        }
        monthSum += day.hours;
    };
    // A file the tick wrote is in date order: summed as it is walked, with
    // nothing kept. Out of order, the days of the range are sorted first.
    const qint64 first = start->toJulianDay(), last = stop->toJulianDay();
    qint64 previous = first - 1;
    bool ordered = true;
    forEachStoredDay(dataFile.document(), format, referenceYear, [&](const StoredDay &day, int month) {
        if (!ordered || day.julianDay < first || day.julianDay > last)
            return;
        ordered = day.julianDay > previous;
        previous = day.julianDay;
        if (ordered)
            add(day, month);
    });
    if (!ordered) {
        totals = {};
        monthSum = 0;
        bucket = -1;
        for (const StoredDay &day : storedDaysBetween(dataFile.document(), format, referenceYear, *start, *stop))
            add(day, monthIndexOf(day.julianDay));
    }
    totals.totalHours += monthSum;
    totals.monthHours = bucket == stop->year() * 12 + stop->month() - 1 ? monthSum : 0.0;
    return totals;
}

} // namespace horolan
