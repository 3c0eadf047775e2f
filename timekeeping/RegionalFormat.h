#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace horolan {

// The user's regional settings as far as the data file depends on them.
// Nothing in the file records them, so every conversion takes one explicitly.
struct RegionalFormat {
    enum class Order { DayMonthYear, MonthDayYear, YearMonthDay };

    Order order = Order::YearMonthDay;
    QChar dateSeparator = u'-';
    bool dayLeadingZero = true;
    bool monthLeadingZero = true;
    bool fourDigitYear = true;
    QChar decimalSeparator = u'.';
    QString timeFormat = QStringLiteral("%H:%M:%S"); // strftime form

    // A pattern of three numeric fields with one separator, e.g. "dd.MM.yyyy",
    // "M/d/yyyy" or "yyyy-MM-dd". Anything else gives yyyy-MM-dd.
    static RegionalFormat fromPattern(const QString &pattern, QChar decimalSeparator = u'.');
    // The C library's current locale (LC_TIME for dates, LC_NUMERIC for numbers).
    static RegionalFormat fromLocale();

    bool operator==(const RegionalFormat &) const = default;
};

// Date text: the key of a day in [data] and the value of the two dates of [init].
QString dateText(const QDate &date, const RegionalFormat &format);
// Whether text is the date text of date, ASCII case ignored; forms nothing.
bool isDateText(QStringView text, const QDate &date, const RegionalFormat &format);
// Parses date text with the format's field order and separator; a two-digit year
// is completed within fifty years of referenceYear. Invalid text gives nullopt.
std::optional<QDate> parseDate(const QString &text, const RegionalFormat &format,
                               int referenceYear = QDate::currentDate().year());
// The same two for ASCII bytes, as the data file holds its keys: no decoding.
std::optional<QDate> parseAsciiDate(QByteArrayView text, const RegionalFormat &format,
                                    int referenceYear = QDate::currentDate().year());
bool isAsciiDateText(QByteArrayView text, const QDate &date, const RegionalFormat &format);

// The year two digits name: the one within fifty years of referenceYear.
int fullYear(int twoDigits, int referenceYear);

// General number form: at most 15 significant digits, no trailing zeros,
// scientific only below 0.00001 or beyond 15 integer digits.
QString hoursText(double value, const RegionalFormat &format);
// A number in the format's decimal notation; anything else (also inf and nan
// texts, and values beyond the double range) gives nullopt.
std::optional<double> parseNumber(const QString &text, const RegionalFormat &format);
// The same for ASCII bytes.
std::optional<double> parseAsciiNumber(QByteArrayView text, const RegionalFormat &format);
// A value of the data file: as parseNumber, and with "." or "," as the
// decimal separator as well. The program writes no thousands separator, so a
// value stored under another region's separator means what it says.
std::optional<double> parseStoredNumber(const QString &text, const RegionalFormat &format);
std::optional<double> parseAsciiStoredNumber(QByteArrayView text, const RegionalFormat &format);
// Whether c is a decimal separator of a stored value in the format.
inline bool isStoredDecimalSeparator(char16_t c, const RegionalFormat &format)
{
    return c == u'.' || c == u',' || c == format.decimalSeparator.unicode();
}
// Decimal integer, or hexadecimal after "0x"/"0X".
std::optional<long long> parseInteger(const QString &text);

// The clock line's time in the format's long time form.
QString timeText(const QTime &time, const RegionalFormat &format);

// 1 January 2003: the marker of a missing date.
inline QDate noDate()
{
    return QDate(2003, 1, 1);
}

} // namespace horolan
