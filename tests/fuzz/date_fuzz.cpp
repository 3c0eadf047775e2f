// Reads date text under many regional formats; whatever parses is a real
// date, and every date the writer forms reads back as itself.
#include "FuzzSupport.h"
#include "timekeeping/RegionalFormat.h"

using namespace horolan;
using horolan::fuzz::check;

// Spends six bytes on choices, one for the format, two for the reference year and three for the
// day, and leaves the rest as text to parse. The text and the picked day are checked
// independently, so a run whose text doesn't parse still tests the writer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    static const QChar separators[] = {u'.', u'/', u'-', u' ', u'\t', u',', u'\u00b7', u'\u5e74'};
    RegionalFormat format;
    const std::uint8_t shape = in.byte();
    format.order = RegionalFormat::Order(shape % 3);
    format.dayLeadingZero = shape & 4;
    format.monthLeadingZero = shape & 8;
    format.fourDigitYear = shape & 16;
    format.dateSeparator = separators[(shape >> 5) % std::size(separators)];
    const int referenceYear = 1 + int(in.number(2) % 9999);
    // 3652059 days run from 1 January of year 1 to 31 December 9999, so the remainder can't leave
    // that range.
    const qint64 julianDay = QDate(1, 1, 1).toJulianDay() + qint64(in.number(3) % 3652059);
    const QString text = QString::fromUtf8(in.rest());

    // Two-digit years name the hundred years around the reference year.
    const auto inWindow = [&](const QDate &d) {
        // With two-digit years and reference year 2026 this accepts 1976 through 2075. Outside it
        // the written text has lost its century and would read back as another year.
        return format.fourDigitYear || (d.year() >= referenceYear - 50 && d.year() < referenceYear + 50);
    };

    if (const auto parsed = parseDate(text, format, referenceYear)) {
        check(parsed->isValid() && parsed->year() >= 1 && parsed->year() <= 9999, "a parsed date is a real date");
        if (inWindow(*parsed))
            check(parseDate(dateText(*parsed, format), format, referenceYear) == parsed,
                  "a parsed date's text reads back");
    }

    const QDate date = QDate::fromJulianDay(julianDay);
    check(date.isValid() && date.year() >= 1 && date.year() <= 9999, "the fuzzed date is in range");
    if (inWindow(date))
        check(parseDate(dateText(date, format), format, referenceYear) == date, "a written date reads back");
    return 0;
}
