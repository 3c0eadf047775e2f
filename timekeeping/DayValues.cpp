#include "timekeeping/DayValues.h"

#include <algorithm>

namespace horolan {

namespace {

std::optional<QDate> dayOfKey(QByteArrayView key, const RegionalFormat &format, int referenceYear)
{
    if (std::all_of(key.begin(), key.end(), [](char c) { return uchar(c) < 0x80; })) {
        const auto date = parseAsciiDate(key, format, referenceYear);
        return date && isAsciiDateText(key, *date, format) ? date : std::nullopt;
    }
    const QString text = QString::fromUtf8(key);
    const auto date = parseDate(text, format, referenceYear);
    return date && isDateText(text, *date, format) ? date : std::nullopt;
}

double hoursOf(QByteArrayView raw, const RegionalFormat &format)
{
    if (const auto ascii = IniDocument::asciiValue(raw))
        return parseAsciiNumber(*ascii, format).value_or(0.0);
    return parseNumber(IniDocument::valueText(raw), format).value_or(0.0);
}

} // namespace

void forEachStoredDay(const IniDocument &document, const RegionalFormat &format, int referenceYear,
                      const std::function<void(const StoredDay &)> &visit)
{
    document.forEachEntry(QStringLiteral("data"), [&](const IniDocument::RawEntry &entry) {
        if (const auto date = dayOfKey(entry.key, format, referenceYear))
            visit(StoredDay{date->toJulianDay(), hoursOf(entry.value, format)});
    });
}

std::vector<StoredDay> storedDaysBetween(const IniDocument &document, const RegionalFormat &format,
                                         int referenceYear, const QDate &first, const QDate &last)
{
    const qint64 from = first.toJulianDay(), to = last.toJulianDay();
    std::vector<StoredDay> days;
    forEachStoredDay(document, format, referenceYear, [&](const StoredDay &day) {
        if (day.julianDay >= from && day.julianDay <= to)
            days.push_back(day);
    });
    // Keys are unique, and a file written by the tick is already in date order:
    // the check spares the sort's buffer and moves on the common file.
    const auto byDay = [](const StoredDay &a, const StoredDay &b) { return a.julianDay < b.julianDay; };
    if (!std::is_sorted(days.begin(), days.end(), byDay))
        std::stable_sort(days.begin(), days.end(), byDay);
    days.shrink_to_fit();
    return days;
}

} // namespace horolan
