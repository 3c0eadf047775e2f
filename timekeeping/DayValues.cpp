#include "timekeeping/DayValues.h"

#include <algorithm>

namespace horolan {

DayValues DayValues::fromDocument(const IniDocument &document, const RegionalFormat &format, int referenceYear)
{
    DayValues values;
    const IniDocument::Section *data = document.section(QStringLiteral("data"));
    if (!data)
        return values;
    values.days_.reserve(data->entries.size());
    for (const IniDocument::Entry &entry : data->entries) {
        const auto date = parseDate(entry.key, format, referenceYear);
        if (!date || !isDateText(entry.key, *date, format))
            continue;
        const double hours = parseNumber(entry.value, format).value_or(0.0);
        values.days_.push_back(Day{date->toJulianDay(), hours});
    }
    // Keys are unique, and a file written by the tick is already in date order:
    // the check spares the sort's buffer and moves on the common file.
    const auto byDay = [](const Day &a, const Day &b) { return a.julianDay < b.julianDay; };
    if (!std::is_sorted(values.days_.begin(), values.days_.end(), byDay))
        std::stable_sort(values.days_.begin(), values.days_.end(), byDay);
    return values;
}

std::pair<const DayValues::Day *, const DayValues::Day *> DayValues::between(const QDate &first, const QDate &last) const
{
    const Day *begin = days_.data();
    const Day *end = begin + days_.size();
    const auto byDay = [](const Day &d, qint64 jd) { return d.julianDay < jd; };
    const Day *from = std::lower_bound(begin, end, first.toJulianDay(), byDay);
    const Day *to = std::lower_bound(from, end, last.toJulianDay() + 1, byDay);
    return {from, to};
}

double DayValues::hoursOn(const QDate &date) const
{
    const auto [from, to] = between(date, date);
    return from != to ? from->hours : 0.0;
}

} // namespace horolan
