/*
 * Turns dates, decimal numbers and integers into values and back to text, and clock times into
 * text, mostly under a RegionalFormat built from a date pattern or the C locale. Forming a date
 * text and testing a text against a date share writeDateText, except for years below 0, so the two
 * agree. Dates and decimals are parsed by templates that take UTF-16 or single bytes, so both
 * kinds of input follow the same rules. Text that cannot be read in full gives nullopt, not a
 * partial value. fromLocale sees the locale as it is at the call, so setlocale has to come first.
 */
#include "timekeeping/RegionalFormat.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <ctime>
#include <langinfo.h>
#include <string>
#include <tuple>
#include <utility>

namespace horolan {

namespace {

// The values index seen in readPattern, so they have to stay 0, 1 and 2.
enum class Field { Day, Month, Year };

struct Pattern {
    Field fields[3];
    QChar separator;
    bool dayZero = true, monthZero = true, longYear = true;
};

// One field of a pattern: a run of d, M or y of a length the field allows.
std::optional<Field> readField(const QString &pattern, qsizetype &at, Pattern &result)
{
    if (at >= pattern.size())
        return std::nullopt;
    const QChar letter = pattern[at];
    qsizetype run = 0;
    // The whole run is taken before its length is judged, so "ddd" is refused instead of being
    // read as "dd" with a letter left over.
    while (at + run < pattern.size() && pattern[at + run] == letter)
        ++run;
    at += run;
    if (letter == u'd' && run <= 2) {
        result.dayZero = run == 2;
        return Field::Day;
    }
    if (letter == u'M' && run <= 2) {
        result.monthZero = run == 2;
        return Field::Month;
    }
    if (letter == u'y' && (run == 2 || run == 4)) {
        result.longYear = run == 4;
        return Field::Year;
    }
    return std::nullopt;
}

// Three fields, each once, with one separator that is no field letter or digit between them.
std::optional<Pattern> readPattern(const QString &pattern)
{
    Pattern result;
    bool seen[3] = {false, false, false};
    qsizetype at = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (at >= pattern.size())
                return std::nullopt;
            const QChar separator = pattern[at++];
            // The first separator is remembered and the second has to match it: "dd.MM.yyyy"
            // passes, "dd.MM-yyyy" does not.
            if (i == 1) {
                if (separator == u'd' || separator == u'M' || separator == u'y'
                    || (separator >= u'0' && separator <= u'9'))
                    return std::nullopt;
                result.separator = separator;
            } else if (separator != result.separator) {
                return std::nullopt;
            }
        }
        const auto field = readField(pattern, at, result);
        if (!field || seen[int(*field)])
            return std::nullopt;
        seen[int(*field)] = true;
        result.fields[i] = *field;
    }
    if (at != pattern.size())
        return std::nullopt;
    return result;
}

RegionalFormat::Order orderOf(const Field fields[3])
{
    if (fields[0] == Field::Year)
        return RegionalFormat::Order::YearMonthDay;
    if (fields[0] == Field::Month)
        return RegionalFormat::Order::MonthDayYear;
    return RegionalFormat::Order::DayMonthYear;
}

// glibc's D_FMT ("%d.%m.%Y", "%m/%d/%y", "%Y-%m-%d") in the pattern notation.
QString patternFromStrftime(const QString &dFmt)
{
    QString out;
    for (int i = 0; i < dFmt.size(); ++i) {
        if (dFmt[i] != u'%') {
            out += dFmt[i];
            continue;
        }
        // A lone % at the end, or a conversion not listed below, gives an empty pattern.
        // readPattern refuses that, so fromPattern then keeps the default date settings.
        if (++i >= dFmt.size())
            return {};
        switch (dFmt[i].unicode()) {
        case 'd': out += QStringLiteral("dd"); break;
        case 'e': out += QStringLiteral("d"); break;
        case 'm': out += QStringLiteral("MM"); break;
        case 'y': out += QStringLiteral("yy"); break;
        case 'Y': out += QStringLiteral("yyyy"); break;
        case 'F': out += QStringLiteral("yyyy-MM-dd"); break;
        case 'D': out += QStringLiteral("MM/dd/yy"); break;
        default: return {};
        }
    }
    return out;
}

QString padded(int value, bool zero, int width = 2)
{
    return zero ? QStringLiteral("%1").arg(value, width, 10, QChar(u'0')) : QString::number(value);
}

// The fast path of padded(), into a fixed buffer: date texts are formed once
// per stored day. Returns the end of what it wrote.
char16_t *writePadded(char16_t *out, int value, bool zero, int width = 2)
{
    // Twelve units hold the ten digits of the largest int. The digits come out lowest first and
    // are copied back to front; the do-while makes 0 yield one digit. value must not be negative,
    // as the remainder would then fall below u'0'.
    char16_t digits[12];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    // width is a minimum: 7 becomes 07, while a longer number is written in full.
    for (int fill = zero ? width - count : 0; fill > 0; --fill)
        *out++ = u'0';
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

} // namespace

RegionalFormat RegionalFormat::fromPattern(const QString &pattern, QChar decimalSeparator)
{
    RegionalFormat format;
    format.decimalSeparator = decimalSeparator;
    const auto parsed = readPattern(pattern);
    // A pattern that cannot be read still leaves the decimal separator set; just the date fields
    // keep their defaults.
    if (!parsed)
        return format;
    format.order = orderOf(parsed->fields);
    format.dateSeparator = parsed->separator;
    format.dayLeadingZero = parsed->dayZero;
    format.monthLeadingZero = parsed->monthZero;
    format.fourDigitYear = parsed->longYear;
    return format;
}

RegionalFormat RegionalFormat::fromLocale()
{
    // Decoded before the first character is taken, since the locale's radix may be more than one
    // byte long.
    const QString radix = QString::fromLocal8Bit(nl_langinfo(RADIXCHAR));
    RegionalFormat format = fromPattern(patternFromStrftime(QString::fromLocal8Bit(nl_langinfo(D_FMT))),
                                        radix.isEmpty() ? QChar(u'.') : radix.at(0));
    const QString tFmt = QString::fromLocal8Bit(nl_langinfo(T_FMT));
    if (!tFmt.isEmpty())
        format.timeFormat = tFmt;
    return format;
}

namespace {

// The date text of a date of year 0 or later into text; returns its length.
qsizetype writeDateText(char16_t (&text)[32], int year, int month, int day, const RegionalFormat &format)
{
    const char16_t sep = format.dateSeparator.unicode();
    char16_t *at = text;
    const auto writeDay = [&] { at = writePadded(at, day, format.dayLeadingZero); };
    const auto writeMonth = [&] { at = writePadded(at, month, format.monthLeadingZero); };
    const auto writeYear = [&] {
        at = format.fourDigitYear ? writePadded(at, year, true, 4) : writePadded(at, year % 100, true);
    };
    switch (format.order) {
    case RegionalFormat::Order::DayMonthYear:
        writeDay();
        *at++ = sep;
        writeMonth();
        *at++ = sep;
        writeYear();
        break;
    case RegionalFormat::Order::MonthDayYear:
        writeMonth();
        *at++ = sep;
        writeDay();
        *at++ = sep;
        writeYear();
        break;
    case RegionalFormat::Order::YearMonthDay:
        writeYear();
        *at++ = sep;
        writeMonth();
        *at++ = sep;
        writeDay();
        break;
    }
    return at - text;
}

} // namespace

QString dateText(const QDate &date, const RegionalFormat &format)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // writePadded cannot take a negative number, so negative years go the slower QString way. An
    // invalid date reports 0 for all three parts and takes the fast path.
    if (year < 0) {
        const QString d = padded(day, format.dayLeadingZero), m = padded(month, format.monthLeadingZero);
        const QString y = format.fourDigitYear ? padded(year, true, 4) : padded(year % 100, true);
        const QChar sep = format.dateSeparator;
        switch (format.order) {
        case RegionalFormat::Order::DayMonthYear: return d + sep + m + sep + y;
        case RegionalFormat::Order::MonthDayYear: return m + sep + d + sep + y;
        case RegionalFormat::Order::YearMonthDay: break;
        }
        return y + sep + m + sep + d;
    }
    char16_t text[32];
    const qsizetype length = writeDateText(text, year, month, day, format);
    return QString(reinterpret_cast<const QChar *>(text), length);
}

bool isDateText(QStringView text, const QDate &date, const RegionalFormat &format)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (year < 0)
        return text.compare(dateText(date, format), Qt::CaseInsensitive) == 0;
    char16_t formed[32];
    const QStringView view(formed, writeDateText(formed, year, month, day, format));
    // Case can matter only through the separator, which readPattern allows to be a letter other
    // than d, M or y. The plain comparison first settles an exact match cheaply. Spaces and zeros
    // count: 1.2.2024 is not the text of a date formed as 01.02.2024, though parseDate reads both
    // alike.
    return text == view || text.compare(view, Qt::CaseInsensitive) == 0;
}

namespace {

// The conversions below read text of either kind: UTF-16, or the ASCII bytes
// the data file holds nearly always, which need no decoding.
char16_t unit(QChar c)
{
    return c.unicode();
}
char16_t unit(char c)
{
    // Through uchar, so a byte from 0x80 up does not turn into a code unit near 0xFFFF where char
    // is signed.
    return char16_t(uchar(c));
}

bool isSpaceUnit(QChar c)
{
    return c.isSpace();
}
bool isSpaceUnit(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

template <typename Char>
std::pair<const Char *, const Char *> trimmedRange(const Char *begin, const Char *end)
{
    while (begin < end && isSpaceUnit(*begin))
        ++begin;
    while (end > begin && isSpaceUnit(end[-1]))
        --end;
    return {begin, end};
}

template <typename Char>
std::optional<QDate> parseDateUnits(const Char *begin, const Char *end, const RegionalFormat &format, int referenceYear)
{
    std::tie(begin, end) = trimmedRange(begin, end);
    const char16_t separator = format.dateSeparator.unicode();
    const Char *parts[3][2];
    int count = 0;
    // at runs up to end itself so that the last part is closed there too; at < end is tested
    // first, so *end is never read. 1.2.2024 gives the parts 1, 2 and 2024; a fourth part is
    // refused.
    for (const Char *from = begin, *at = begin; at <= end; ++at) {
        if (at < end && unit(*at) != separator)
            continue;
        if (count == 3)
            return std::nullopt;
        parts[count][0] = from;
        parts[count][1] = at;
        ++count;
        from = at + 1;
    }
    if (count != 3)
        return std::nullopt;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        const qsizetype length = parts[i][1] - parts[i][0];
        // At most four digits a part, which also keeps the sum below far from overflowing.
        if (length == 0 || length > 4)
            return std::nullopt;
        values[i] = 0;
        for (const Char *c = parts[i][0]; c < parts[i][1]; ++c) {
            if (unit(*c) < u'0' || unit(*c) > u'9')
                return std::nullopt;
            values[i] = values[i] * 10 + (unit(*c) - u'0');
        }
    }
    int day, month, year, yearIndex;
    switch (format.order) {
    case RegionalFormat::Order::DayMonthYear:
        day = values[0];
        month = values[1];
        yearIndex = 2;
        break;
    case RegionalFormat::Order::MonthDayYear:
        month = values[0];
        day = values[1];
        yearIndex = 2;
        break;
    default:
        year = values[0];
        month = values[1];
        day = values[2];
        yearIndex = 0;
        break;
    }
    year = values[yearIndex];
    // The number of digits decides, not the format: 24 goes through the century window, while 0024
    // is the year 24.
    if (parts[yearIndex][1] - parts[yearIndex][0] <= 2)
        year = fullYear(year, referenceYear);
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

} // namespace

int fullYear(int twoDigits, int referenceYear)
{
    // Century window: the two digits name the year within fifty years of now.
    const int threshold = referenceYear - 50;
    // For the reference year 2024 the threshold is 1974: 74 gives 1974, 73 gives 1973 and moves on
    // to 2073, and 24 gives 2024. The result lies from threshold to threshold + 99.
    int year = twoDigits + threshold / 100 * 100;
    if (year < threshold)
        year += 100;
    return year;
}

std::optional<QDate> parseDate(const QString &text, const RegionalFormat &format, int referenceYear)
{
    return parseDateUnits(text.constData(), text.constData() + text.size(), format, referenceYear);
}

std::optional<QDate> parseAsciiDate(QByteArrayView text, const RegionalFormat &format, int referenceYear)
{
    return parseDateUnits(text.data(), text.data() + text.size(), format, referenceYear);
}

bool isAsciiDateText(QByteArrayView text, const QDate &date, const RegionalFormat &format)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (year < 0)
        return isDateText(QString::fromLatin1(text), date, format);
    char16_t formed[32];
    const qsizetype length = writeDateText(formed, year, month, day, format);
    if (length != text.size())
        return false;
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < length; ++i)
        if (fold(unit(text[i])) != fold(formed[i]))
            return false;
    return true;
}

QString hoursText(double value, const RegionalFormat &format)
{
    // parseNumber reads neither NAN nor INF back: they hold no digits and give nullopt.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Also true for negative zero, which would otherwise come out as -0.
    if (value == 0)
        return QStringLiteral("0");

    char buffer[64];
    // One digit before the point and 14 after make 15 significant digits, which hides the noise of
    // binary sums: 0.1 + 0.2 gives 3.00000000000000e-01 and ends as 0.3 with a point as separator.
    // to_chars does not look at the locale.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string text(buffer, result.ptr);
    const bool negative = text[0] == '-';
    const std::size_t ePos = text.find('e');
    std::string digits;
    // Gathers the digits without sign and point: 12.25 is 1.22500000000000e+01 here and leaves
    // 1225 with the exponent 1, once the trailing zeros are dropped.
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i)
        if (text[i] != '.')
            digits += text[i];
    const int exponent = std::stoi(text.substr(ePos + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    const QChar sep = format.decimalSeparator;
    QString out = negative ? QStringLiteral("-") : QString();
    // Fixed notation covers exponents from -5 to 14: 0.00001 is written out, 0.000001 becomes 1E-6
    // and 10 to the 15th becomes 1E15, without a plus sign or padding.
    if (exponent >= 15 || exponent < -5) {
        out += QLatin1Char(digits[0]);
        if (digits.size() > 1)
            out += sep + QString::fromLatin1(digits.data() + 1, qsizetype(digits.size() - 1));
        out += QStringLiteral("E") + QString::number(exponent);
        return out;
    }
    if (exponent < 0) {
        out += QLatin1Char('0') + QString(sep) + QString(-exponent - 1, u'0') + QString::fromStdString(digits);
        return out;
    }
    // The digits before the separator number exponent + 1. 1200 has the digits 12 and needs four,
    // so two zeros are added; 12.25 has 1225 and is split after two.
    const std::size_t intDigits = std::size_t(exponent) + 1;
    if (digits.size() <= intDigits) {
        out += QString::fromStdString(digits) + QString(qsizetype(intDigits - digits.size()), u'0');
        return out;
    }
    out += QString::fromLatin1(digits.data(), qsizetype(intDigits)) + sep
           + QString::fromLatin1(digits.data() + intDigits, qsizetype(digits.size() - intDigits));
    return out;
}

namespace {

// Regional accepts the format's decimal separator alone; Stored leaves the choice to
// isStoredDecimalSeparator.
enum class Separators { Regional, Stored };

template <typename Char>
std::optional<double> parseNumberUnits(const Char *begin, const Char *end, const RegionalFormat &format,
                                       Separators separators = Separators::Regional)
{
    // The text is checked by hand and rewritten with a point for the separator, the one from_chars
    // knows whatever the locale.
    std::tie(begin, end) = trimmedRange(begin, end);
    const qsizetype n = end - begin;
    char plain[96];
    std::string longer; // a mantissa of more digits than the buffer holds
    qsizetype written = 0;
    const auto put = [&](char c) {
        if (written < qsizetype(sizeof plain))
            plain[written] = c;
        else {
            // Happens once, at the 97th character: the 96 so far are copied over and later ones
            // follow them. written counts across both buffers, so it stays the length of the text.
            if (longer.empty())
                longer.assign(plain, sizeof plain);
            longer += c;
        }
        ++written;
    };
    qsizetype i = 0;
    const auto digitsAt = [&] {
        int count = 0;
        while (i < n && unit(begin[i]) >= u'0' && unit(begin[i]) <= u'9') {
            put(char(unit(begin[i])));
            ++i;
            ++count;
        }
        return count;
    };
    if (i < n && (unit(begin[i]) == u'+' || unit(begin[i]) == u'-'))
        put(char(unit(begin[i++])));
    int mantissaDigits = digitsAt();
    if (i < n
        && (separators == Separators::Stored ? isStoredDecimalSeparator(unit(begin[i]), format)
                                             : unit(begin[i]) == format.decimalSeparator.unicode())) {
        put('.');
        ++i;
        mantissaDigits += digitsAt();
    }
    // One digit on either side of the separator is enough, so ,5 and 5, are numbers with a decimal
    // comma, but a lone comma is not.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < n && (unit(begin[i]) == u'e' || unit(begin[i]) == u'E')) {
        put('e');
        ++i;
        if (i < n && (unit(begin[i]) == u'+' || unit(begin[i]) == u'-'))
            put(char(unit(begin[i++])));
        if (digitsAt() == 0)
            return std::nullopt;
    }
    // Anything left over, such as a grouping separator or a second decimal one, refuses the whole
    // text.
    if (i != n)
        return std::nullopt;
    const char *text = longer.empty() ? plain : longer.data();
    // from_chars takes a leading minus but no plus.
    const char *first = text + (text[0] == '+' ? 1 : 0);
    double value = 0;
    const auto result = std::from_chars(first, text + written, value);
    // A value beyond the range of double, such as 1e999, is refused here.
    if (result.ec != std::errc() || result.ptr != text + written || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> parseNumber(const QString &text, const RegionalFormat &format)
{
    return parseNumberUnits(text.constData(), text.constData() + text.size(), format);
}

std::optional<double> parseAsciiNumber(QByteArrayView text, const RegionalFormat &format)
{
    return parseNumberUnits(text.data(), text.data() + text.size(), format);
}

std::optional<double> parseStoredNumber(const QString &text, const RegionalFormat &format)
{
    return parseNumberUnits(text.constData(), text.constData() + text.size(), format, Separators::Stored);
}

std::optional<double> parseAsciiStoredNumber(QByteArrayView text, const RegionalFormat &format)
{
    return parseNumberUnits(text.data(), text.data() + text.size(), format, Separators::Stored);
}

std::optional<long long> parseInteger(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    long long value = 0;
    const bool negative = trimmed.startsWith(u'-');
    const QString body = negative || trimmed.startsWith(u'+') ? trimmed.mid(1) : trimmed;
    // The sign was taken off first, so -0x10 is -16. The decimal branch refuses a second sign,
    // which toLongLong would accept: --5 is no number.
    if (body.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        value = body.mid(2).toLongLong(&ok, 16);
    else if (!body.isEmpty() && body[0] != u'+' && body[0] != u'-')
        value = body.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    // The sign first: -2147483648 is a 32-bit number, its magnitude is not.
    if (negative)
        value = -value;
    // Hexadecimal does not wrap to negative: 0xFFFFFFFF is 4294967295 and is refused.
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return value;
}

QString timeText(const QTime &time, const RegionalFormat &format)
{
    // strftime reads a whole date and time, so the fields beside the clock are given valid values:
    // 1 January 2000, with tm_year counted from 1900.
    std::tm parts{};
    parts.tm_hour = time.hour();
    parts.tm_min = time.minute();
    parts.tm_sec = time.second();
    parts.tm_mday = 1;
    parts.tm_year = 100;
    char buffer[128];
    // A result that does not fit the buffer has length 0, and the text is then empty.
    const std::size_t length = std::strftime(buffer, sizeof buffer, format.timeFormat.toLocal8Bit().constData(),
                                             &parts);
    return QString::fromLocal8Bit(buffer, qsizetype(length));
}

} // namespace horolan
