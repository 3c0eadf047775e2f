#include "timekeeping/RegionalFormat.h"

#include <QRegularExpression>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <ctime>
#include <langinfo.h>
#include <string>

namespace horolan {

namespace {

enum class Field { Day, Month, Year };

struct Pattern {
    Field fields[3];
    QChar separator;
    bool dayZero = true, monthZero = true, longYear = true;
};

std::optional<Pattern> readPattern(const QString &pattern)
{
    static const QRegularExpression shape(
        QStringLiteral("^(d{1,2}|M{1,2}|y{2}|y{4})([^dMy0-9])(d{1,2}|M{1,2}|y{2}|y{4})\\2(d{1,2}|M{1,2}|y{2}|y{4})$"));
    const auto match = shape.match(pattern);
    if (!match.hasMatch())
        return std::nullopt;
    Pattern result;
    result.separator = match.captured(2).at(0);
    bool seen[3] = {false, false, false};
    const QString parts[3] = {match.captured(1), match.captured(3), match.captured(4)};
    for (int i = 0; i < 3; ++i) {
        const QString &part = parts[i];
        Field field = part[0] == u'd' ? Field::Day : part[0] == u'M' ? Field::Month : Field::Year;
        if (seen[int(field)])
            return std::nullopt;
        seen[int(field)] = true;
        result.fields[i] = field;
        if (field == Field::Day)
            result.dayZero = part.size() == 2;
        else if (field == Field::Month)
            result.monthZero = part.size() == 2;
        else
            result.longYear = part.size() == 4;
    }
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
    char16_t digits[12];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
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
    case RegionalFormat::Order::DayMonthYear: writeDay(); *at++ = sep; writeMonth(); *at++ = sep; writeYear(); break;
    case RegionalFormat::Order::MonthDayYear: writeMonth(); *at++ = sep; writeDay(); *at++ = sep; writeYear(); break;
    case RegionalFormat::Order::YearMonthDay: writeYear(); *at++ = sep; writeMonth(); *at++ = sep; writeDay(); break;
    }
    return at - text;
}

} // namespace

QString dateText(const QDate &date, const RegionalFormat &format)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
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
    return text == view || text.compare(view, Qt::CaseInsensitive) == 0;
}

std::optional<QDate> parseDate(const QString &text, const RegionalFormat &format, int referenceYear)
{
    // Split by hand: the load parses every stored day's key.
    const QStringView trimmed = QStringView(text).trimmed();
    QStringView parts[3];
    int count = 0;
    for (qsizetype from = 0, i = 0; i <= trimmed.size(); ++i) {
        if (i < trimmed.size() && trimmed[i] != format.dateSeparator)
            continue;
        if (count == 3)
            return std::nullopt;
        parts[count++] = trimmed.sliced(from, i - from);
        from = i + 1;
    }
    if (count != 3)
        return std::nullopt;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        const QStringView part = parts[i];
        if (part.isEmpty() || part.size() > 4)
            return std::nullopt;
        values[i] = 0;
        for (QChar c : part) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            values[i] = values[i] * 10 + (c.unicode() - u'0');
        }
    }
    int day, month, year, yearIndex;
    switch (format.order) {
    case RegionalFormat::Order::DayMonthYear: day = values[0]; month = values[1]; yearIndex = 2; break;
    case RegionalFormat::Order::MonthDayYear: month = values[0]; day = values[1]; yearIndex = 2; break;
    default: year = values[0]; month = values[1]; day = values[2]; yearIndex = 0; break;
    }
    year = values[yearIndex];
    if (parts[yearIndex].size() <= 2) {
        // Century window: the two digits name the year within fifty years of now.
        const int threshold = referenceYear - 50;
        year += threshold / 100 * 100;
        if (year < threshold)
            year += 100;
    }
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

QString hoursText(double value, const RegionalFormat &format)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string text(buffer, result.ptr);
    const bool negative = text[0] == '-';
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i)
        if (text[i] != '.')
            digits += text[i];
    const int exponent = std::stoi(text.substr(ePos + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    const QChar sep = format.decimalSeparator;
    QString out = negative ? QStringLiteral("-") : QString();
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
    const std::size_t intDigits = std::size_t(exponent) + 1;
    if (digits.size() <= intDigits) {
        out += QString::fromStdString(digits) + QString(qsizetype(intDigits - digits.size()), u'0');
        return out;
    }
    out += QString::fromLatin1(digits.data(), qsizetype(intDigits)) + sep
           + QString::fromLatin1(digits.data() + intDigits, qsizetype(digits.size() - intDigits));
    return out;
}

std::optional<double> parseNumber(const QString &text, const RegionalFormat &format)
{
    const QString trimmed = text.trimmed();
    std::string plain;
    plain.reserve(std::size_t(trimmed.size()));
    int i = 0;
    const int n = int(trimmed.size());
    auto digitsAt = [&](int &pos) {
        int count = 0;
        while (pos < n && trimmed[pos] >= u'0' && trimmed[pos] <= u'9') {
            plain += char(trimmed[pos].unicode());
            ++pos;
            ++count;
        }
        return count;
    };
    if (i < n && (trimmed[i] == u'+' || trimmed[i] == u'-'))
        plain += char(trimmed[i++].unicode());
    int mantissaDigits = digitsAt(i);
    if (i < n && trimmed[i] == format.decimalSeparator) {
        plain += '.';
        ++i;
        mantissaDigits += digitsAt(i);
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < n && (trimmed[i] == u'e' || trimmed[i] == u'E')) {
        plain += 'e';
        ++i;
        if (i < n && (trimmed[i] == u'+' || trimmed[i] == u'-'))
            plain += char(trimmed[i++].unicode());
        if (digitsAt(i) == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    const char *begin = plain.data() + (plain[0] == '+' ? 1 : 0);
    double value = 0;
    const auto result = std::from_chars(begin, plain.data() + plain.size(), value);
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long long> parseInteger(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    long long value = 0;
    const bool negative = trimmed.startsWith(u'-');
    const QString body = negative || trimmed.startsWith(u'+') ? trimmed.mid(1) : trimmed;
    if (body.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        value = body.mid(2).toLongLong(&ok, 16);
    else if (!body.isEmpty() && body[0] != u'+' && body[0] != u'-')
        value = body.toLongLong(&ok, 10);
    if (!ok || value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return negative ? -value : value;
}

QString timeText(const QTime &time, const RegionalFormat &format)
{
    std::tm parts{};
    parts.tm_hour = time.hour();
    parts.tm_min = time.minute();
    parts.tm_sec = time.second();
    parts.tm_mday = 1;
    parts.tm_year = 100;
    char buffer[128];
    const std::size_t length = std::strftime(buffer, sizeof buffer, format.timeFormat.toLocal8Bit().constData(), &parts);
    return QString::fromLocal8Bit(buffer, qsizetype(length));
}

} // namespace horolan
