// horolan-report's reader on any file body under several regional formats:
// it never fails but with a message, and what it counts holds together: each
// day once, within the dates of use, hours a day can hold, and over a short
// range the value a lookup of the day's key finds. File names given as any
// bytes come back as those bytes.
#include "FuzzSupport.h"
#include "report/ArgumentText.h"
#include "report/DataFileReading.h"
#include "timekeeping/IniDocument.h"

#include <cmath>
#include <set>

using namespace horolan;
using namespace horolan::report;
using horolan::fuzz::check;

namespace {

constexpr int referenceYear = 2026;
constexpr qint64 longestWalk = 1500;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    const std::uint8_t choice = in.byte();
    const RegionalFormat format = fuzz::regionalFormatOf(choice);
    const QByteArray body = in.rest();

    check(argumentBytes(argumentText(body.left(256))) == body.left(256), "an argument's bytes come back");

    const ReadResult result = daysOfContent(QStringLiteral("f.ini"), body, format, referenceYear);
    if (const auto *failed = std::get_if<ReadFailure>(&result)) {
        check(failed->message.startsWith(QStringLiteral("f.ini:")), "a failure names the file");
        return 0;
    }
    const FileDays &file = std::get<FileDays>(result);
    check(file.start.isValid() && file.stop.isValid(), "a read file has its two dates");
    const qint64 first = file.start.toJulianDay(), last = file.stop.toJulianDay();
    std::set<qint64> seen;
    for (const StoredDay &day : file.days) {
        check(day.julianDay >= first && day.julianDay <= last, "a day lies within the dates of use");
        check(seen.insert(day.julianDay).second, "each day once");
        check(std::isfinite(day.hours) && day.hours >= 0 && day.hours * 3600 <= 2147483647.0, "hours a day can hold");
    }
    if (last - first >= longestWalk || !format.dayLeadingZero || !format.monthLeadingZero)
        return 0;
    // Formats with both zeros take a day's own text only: the lookup's.
    const IniDocument document = IniDocument::parse(body);
    std::map<qint64, double> counted;
    for (const StoredDay &day : file.days)
        counted[day.julianDay] = day.hours;
    for (qint64 jd = first; jd <= last; ++jd) {
        const auto entry = document.entry(QStringLiteral("data"), dateText(QDate::fromJulianDay(jd), format));
        const auto it = counted.find(jd);
        check(bool(entry) == (it != counted.end()), "a day is counted when its key is there");
        if (entry)
            check(parseStoredNumber(entry->value, format) == it->second, "a day's hours are its stored value");
    }
    return 0;
}
