// Builds the statistics of any file body under several regional formats and
// both cell texts. The result must hold together, and over a short range it
// must equal the plain walk that forms each day's key and looks it up.
#include "timekeeping/DurationText.h"
#include "FuzzSupport.h"
#include "timekeeping/IniDocument.h"
#include "statistics/StatisticsBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>

using namespace horolan;
using horolan::fuzz::check;

namespace {

// Handed to BuildStatistics and used by initDate alike; with different years the two sides could
// place a two-digit year in different centuries.
constexpr int referenceYear = 2026;
// The walk costs a key and a lookup per day: compare it on short ranges only.
constexpr int longestWalk = 1500;

// One directory serves the whole process and is removed when the static is destroyed. Runs share
// the path, so each must overwrite the body before building.
const QString &bodyPath()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    return path;
}

// Compares bits, so 0.0 and -0.0 differ and the smallest drift shows. NaNs are matched first,
// because their bits may vary.
bool sameDouble(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

QString valueText(double hours, const RegionalFormat &format, CellFormat cells)
{
    return cells == CellFormat::Duration ? durationTextOfHours(hours) : hoursText(hours, format);
}

// The placeholder for a missing row differs from the texts it is compared with, so the absence
// shows up as a failed check.
QString summaryValue(const Statistics &s, const char *item)
{
    for (const auto &row : s.summary())
        if (row.item == QLatin1String(item))
            return row.value;
    return QStringLiteral("<missing>");
}

// A missing key is read as the text of noDate() in the same format, so it goes through the same
// parsing as a stored date. The result is empty only if the text doesn't parse.
std::optional<QDate> initDate(const IniDocument &doc, const char *key, const RegionalFormat &format)
{
    const auto entry = doc.entry(QStringLiteral("init"), QLatin1String(key));
    return parseDate(entry ? entry->value : dateText(noDate(), format), format, referenceYear);
}

// Every date from start to stop, its key formed and looked up.
void compareWithWalk(const Statistics &s, const IniDocument &doc, QDate start, QDate stop, const RegionalFormat &format,
                     CellFormat cells)
{
    int column = 1, tracker = start.month();
    // A minimum must be nonzero and below 24, a maximum above 0. Days of 0, 7.5, 24 and 3 hours
    // give 3 and 24; if no day qualifies, the starting value stays, with noDate() as its date.
    double monthSum = 0, total = 0, minimum = 24, maximum = 0;
    QDate minimumDate = noDate(), maximumDate = noDate();
    int days = 0;
    // The total adds up month sums, not days. Floating-point addition depends on grouping, so
    // adding days directly could miss the bit-for-bit comparison at the end.
    const auto endMonth = [&] {
        check(s.cell(Statistics::SumRow, column) == valueText(monthSum, format, cells), "a month sum is the walk's");
        total += monthSum;
    };
    for (QDate date = start; date <= stop; date = date.addDays(1)) {
        // The month number alone is enough: dates advance one day at a time, so December is
        // followed by January and never by another December.
        if (date.month() != tracker) {
            endMonth();
            tracker = date.month();
            monthSum = 0;
            ++column;
            check(s.header(column)
                      == QString::number(date.month()) + format.dateSeparator + QString::number(date.year()),
                  "a month header is the walk's");
        }
        const auto entry = doc.entry(QStringLiteral("data"), dateText(date, format));
        // A day without an entry and one whose value can't be read both count as zero hours.
        const double value = entry ? parseStoredNumber(entry->value, format).value_or(0.0) : 0.0;
        check(s.cell(date.day(), column) == valueText(value, format, cells), "a day cell is the walk's");
        monthSum += value;
        // Strict comparisons keep the earliest of equal days. Zero is left out of the minimum, or
        // any unused day would win it.
        if (value != 0 && value < minimum) {
            minimum = value;
            minimumDate = date;
        }
        if (value > maximum) {
            maximum = value;
            maximumDate = date;
        }
        ++days;
    }
    // The last month has no later date to close it, so its sum is checked and added here.
    endMonth();
    check(s.monthCount() == column, "the month columns are the walk's");
    check(s.dayCount() == days, "the day count is the walk's");
    check(sameDouble(s.totalHours(), total), "the total is the walk's, bit for bit");
    check(summaryValue(s, "Minim value") == hoursText(minimum, format) + " on " + dateText(minimumDate, format),
          "the minimum is the walk's");
    check(summaryValue(s, "Maxim value") == hoursText(maximum, format) + " on " + dateText(maximumDate, format),
          "the maximum is the walk's");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    const std::uint8_t choice = in.byte();
    // One byte sets everything: 0xC1 is 193, and 193 % 6 = 1 picks "M/d/yyyy", bit 0x40 the comma
    // and bit 0x80 duration cells.
    const RegionalFormat format = fuzz::regionalFormatOf(choice);
    const CellFormat cells = choice & 0x80 ? CellFormat::Duration : CellFormat::Hours;
    const std::uint32_t columnChoice = in.number(2);
    const QByteArray body = in.rest();

    {
        // The inner block destroys the QFile, which flushes and closes it, before BuildStatistics
        // opens the path.
        QFile file(bodyPath());
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(body) == body.size(),
              "the body is written");
    }
    const Statistics s = BuildStatistics(bodyPath(), format, cells, referenceYear);

    check(s.monthCount() >= 1 && s.monthCount() <= 9999 * 12, "month columns within the calendar");
    check(s.cell(1, 0).isEmpty() && s.cell(1, s.monthCount() + 1).isEmpty() && s.cell(-1, 1).isEmpty()
              && s.cell(Statistics::RowCount, 1).isEmpty() && s.cell(32, s.monthCount()).isEmpty(),
          "cells off the month columns are empty");
    if (!s.error().isEmpty()) {
        check(s.monthCount() == 1 && s.header(1).isEmpty() && s.summary().empty(), "a date error leaves an empty grid");
        return 0;
    }
    check(!s.header(1).isEmpty(), "the first column has its header");
    // Cells of the first, the last and one more column are formed on demand.
    const int middle = 1 + int(columnChoice % std::uint32_t(s.monthCount()));
    // The texts are dropped, since forming them is the test. The middle column may coincide with
    // the first or the last.
    for (const int column : {1, middle, s.monthCount()})
        for (int row = 0; row < Statistics::RowCount; ++row)
            s.cell(row, column);
    if (s.summary().empty())
        return 0;

    check(s.summary().size() == 9, "the summary has nine rows");
    check(s.dayCount() >= 0, "the day count is not negative");
    check(summaryValue(s, "No. of days") == QString::number(s.dayCount()), "the day count is shown");
    check(summaryValue(s, "No. of months") == QString::number(s.monthCount()), "the month count is shown");
    check(summaryValue(s, "File name") == QStringLiteral("fuzz.ini"), "the file name is shown");

    // Parses the body independently of the builder, to give the checks below a second source for
    // the dates and entries.
    const IniDocument doc = IniDocument::parse(body);
    const auto start = initDate(doc, "startdata", format);
    const auto stop = initDate(doc, "stopdata", format);
    check(start && stop, "a summary comes from two dates");
    check(summaryValue(s, "Counting from") == dateText(*start, format), "the start date is shown");
    check(summaryValue(s, "Counting up to") == dateText(*stop, format), "the stop date is shown");
    // With the stop before the start there is no date to walk, so the grid keeps a single column
    // and counts no days.
    if (*stop < *start) {
        check(s.dayCount() == 0 && s.monthCount() == 1, "a reversed range holds no day");
        return 0;
    }
    // daysTo excludes the start date, so a difference of 1499 still passes and walks 1500 dates.
    if (start->daysTo(*stop) < longestWalk)
        compareWithWalk(s, doc, *start, *stop, format, cells);
    return 0;
}
