#include "timekeeping/DayValues.h"

#include <algorithm>

namespace horolan {

qint64 julianDayOf(int year, int month, int day)
{
    // Days from 1 March of year 0 in 400-year eras; the Julian day of 1 January 1970 is 2440588.
    const qint64 y = year - (month <= 2 ? 1 : 0);
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + 2440588;
}

int monthIndexOf(qint64 julianDay)
{
    const qint64 z = julianDay - 2440588 + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return int(year * 12 + month - 1);
}

namespace {

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// The date text the writer forms has fields of fixed lengths: a day or month
// of two digits, or of one below 10 without the leading zero; a year of four
// digits, or of two. Digits of those lengths between the separators are the
// writer's text of the date they parse to, so nothing needs forming.
std::optional<KeyDate> dateOfAsciiKey(QByteArrayView key, const RegionalFormat &format, int referenceYear)
{
    const char16_t separator = format.dateSeparator.unicode();
    if (separator >= 0x80 || key.size() < 5 || key.size() > 10)
        return std::nullopt;
    int values[3], lengths[3], count = 0;
    qsizetype at = 0;
    for (; count < 3; ++count) {
        int value = 0, length = 0;
        // No field has more than four digits: a longer run ends the read before it can overflow.
        while (at < key.size() && key[at] >= '0' && key[at] <= '9') {
            if (++length > 4)
                return std::nullopt;
            value = value * 10 + (key[at++] - '0');
        }
        if (length == 0)
            return std::nullopt;
        values[count] = value;
        lengths[count] = length;
        if (count < 2) {
            if (at == key.size() || folded(key[at]) != folded(char(separator)))
                return std::nullopt;
            ++at;
        }
    }
    if (at != key.size())
        return std::nullopt;
    int day, month, year, dayAt, monthAt, yearAt;
    switch (format.order) {
    case RegionalFormat::Order::DayMonthYear:
        dayAt = 0;
        monthAt = 1;
        yearAt = 2;
        break;
    case RegionalFormat::Order::MonthDayYear:
        monthAt = 0;
        dayAt = 1;
        yearAt = 2;
        break;
    default:
        yearAt = 0;
        monthAt = 1;
        dayAt = 2;
        break;
    }
    day = values[dayAt];
    month = values[monthAt];
    year = values[yearAt];
    const auto fits = [](int value, int length, bool zero) { return length == (zero || value >= 10 ? 2 : 1); };
    if (!fits(day, lengths[dayAt], format.dayLeadingZero) || !fits(month, lengths[monthAt], format.monthLeadingZero)
        || lengths[yearAt] != (format.fourDigitYear ? 4 : 2))
        return std::nullopt;
    if (!format.fourDigitYear)
        year = fullYear(year, referenceYear);
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return KeyDate{julianDayOf(year, month, day), year * 12 + month - 1};
}

// A decimal of at most 15 digits and no exponent, the form every stored
// value has: the digits as an integer over a power of ten, both exact, give
// the correctly rounded double, the value the general parser gives.
std::optional<double> plainDecimal(QByteArrayView text, const RegionalFormat &format)
{
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype at = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (negative)
        ++at;
    std::int64_t digits = 0;
    int count = 0, fraction = -1;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + (c - '0');
            if (++count > 15)
                return std::nullopt;
            if (fraction >= 0)
                ++fraction;
        } else if (fraction < 0 && uchar(c) < 0x80 && isStoredDecimalSeparator(char16_t(c), format)) {
            fraction = 0;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0)
        return std::nullopt;
    const double value = double(digits) / powers[fraction > 0 ? fraction : 0];
    return negative ? -value : value;
}

} // namespace

std::optional<KeyDate> dateOfKey(QByteArrayView key, const RegionalFormat &format, int referenceYear)
{
    // Digits and an ASCII separator are the common key; anything else is read as text.
    if (const auto date = dateOfAsciiKey(key, format, referenceYear))
        return date;
    if (isAscii(key))
        return std::nullopt;
    const QString text = QString::fromUtf8(key);
    const auto date = parseDate(text, format, referenceYear);
    if (!date || !isDateText(text, *date, format))
        return std::nullopt;
    return KeyDate{date->toJulianDay(), date->year() * 12 + date->month() - 1};
}

double hoursOfValue(QByteArrayView raw, const RegionalFormat &format)
{
    // Only digits, a sign and a separator: no blank to trim, no quotes, no decoding.
    if (const auto plain = plainDecimal(raw, format))
        return *plain;
    if (const auto ascii = IniDocument::asciiValue(raw))
        return parseAsciiStoredNumber(*ascii, format).value_or(0.0);
    return parseStoredNumber(IniDocument::valueText(raw), format).value_or(0.0);
}

std::vector<StoredDay> storedDaysBetween(const IniDocument &document, const RegionalFormat &format, int referenceYear,
                                         const QDate &first, const QDate &last)
{
    const qint64 from = first.toJulianDay(), to = last.toJulianDay();
    std::vector<StoredDay> days;
    // One allocation of the size needed, not a row of doublings left behind in the heap.
    days.reserve(std::size_t(std::min<qint64>(qint64(document.keyCount(QStringLiteral("data"))), to - from + 1)));
    forEachStoredDay(document, format, referenceYear, [&](const StoredDay &day, int) {
        if (day.julianDay >= from && day.julianDay <= to)
            days.push_back(day);
    });
    // Keys are unique, and a file written by the tick is already in date order:
    // the check spares the sort's buffer and moves on the common file.
    const auto byDay = [](const StoredDay &a, const StoredDay &b) { return a.julianDay < b.julianDay; };
    if (!std::is_sorted(days.begin(), days.end(), byDay))
        std::stable_sort(days.begin(), days.end(), byDay);
    if (days.size() < days.capacity() / 4 * 3)
        days.shrink_to_fit();
    return days;
}

} // namespace horolan
