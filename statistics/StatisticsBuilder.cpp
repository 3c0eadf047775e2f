/*
 * Turns a data file's start and stop dates and its stored days into month sums, a total, summary
 * rows and grid cells formed on request. BuildStatistics parses the two dates first: a date that
 * fails to parse leaves an error text, and a no-date value leaves a header without history, sums
 * or summary. Otherwise it loads the stored days, sums them by month through forEachBin and keeps
 * the history as shared, read-only data. The cell method later turns row and column back into a
 * date and reads that history or the month sums.
 */
#include "statistics/StatisticsBuilder.h"

#include "timekeeping/DayValues.h"
#include "timekeeping/DurationText.h"
#include "timekeeping/IniDocument.h"
#include "timekeeping/IniStore.h"

#include <algorithm>

namespace horolan {

namespace {

// December 2026 is 2026 * 12 + 11 = 24323 and January 2027 is 24324, so months can be counted by
// subtraction across a year's end.
int monthIndex(const QDate &date)
{
    return date.year() * 12 + date.month() - 1;
}

QString initText(const IniDocument &document, const QString &key, const QString &fallback)
{
    // The fallback stands in for a missing key alone; an entry with an empty value is returned as
    // it is.
    const auto entry = document.entry(QStringLiteral("init"), key);
    return entry ? entry->value : fallback;
}

QString dateFormatMessage(const QString &path, const RegionalFormat &format)
{
    return QStringLiteral("     Data format from file and Date format are different \n")
           + QStringLiteral("You may delete the file ") + path + u'\n'
           + QStringLiteral(" or change the Regional Settings->DateSeparator \"") + format.dateSeparator + u'"';
}

} // namespace

QString cellText(double hours, CellFormat cellFormat, const RegionalFormat &format)
{
    return cellFormat == CellFormat::Duration ? durationTextOfHours(hours) : hoursText(hours, format);
}

QString monthHeaderText(int monthIndex, const RegionalFormat &format)
{
    // Undoes the month index: 24323 gives 24323 % 12 + 1 = 12 and 24323 / 12 = 2026.
    return QString::number(monthIndex % 12 + 1) + format.dateSeparator + QString::number(monthIndex / 12);
}

QString Statistics::valueText(double hours) const
{
    return cellText(hours, cellFormat_, format_);
}

std::shared_ptr<const DayHistory> Statistics::history() const
{
    // One empty history is shared by all results without a range, so callers get a valid pointer
    // and need no null test.
    static const auto none = std::make_shared<const DayHistory>();
    return history_ ? history_ : none;
}

double Statistics::monthSum(int column) const
{
    if (column < 1 || column > int(monthSums_.size()))
        return 0.0;
    return monthSums_[std::size_t(column - 1)];
}

QString Statistics::cell(int row, int column) const
{
    // This check also keeps the sum row's index in bounds, since monthSums_ is either empty or has
    // monthCount_ entries.
    if (column < 1 || column > monthCount_)
        return {};
    const int month = firstMonth_ + column - 1;
    if (row == HeaderRow) {
        // After a date error monthCount_ is still 1, so column 1 gets this far; the flag keeps its
        // header blank.
        if (!headerWritten_)
            return {};
        return monthHeaderText(month, format_);
    }
    if (row == SumRow)
        return monthSums_.empty() ? QString() : valueText(monthSums_[std::size_t(column - 1)]);
    // The date check drops days the month lacks, such as row 31 in April. Row 32 ends here too.
    if (row < 1 || row > 31 || !history_ || history_->empty() || !QDate::isValid(month / 12, month % 12 + 1, row))
        return {};
    const qint64 julianDay = QDate(month / 12, month % 12 + 1, row).toJulianDay();
    // Cuts the first and last month to the range: with a start on 10 March, rows 1 to 9 stay
    // blank, while a later day without an entry shows the text of 0.
    if (julianDay < history_->first || julianDay > history_->last)
        return {};
    return valueText(history_->hoursOn(julianDay));
}

Statistics BuildStatistics(const QString &path, const RegionalFormat &format, CellFormat cellFormat, int referenceYear)
{
    // A reader of its own, for this one build.
    const IniStore file(path);
    return BuildStatistics(file, format, cellFormat, referenceYear);
}

Statistics BuildStatistics(const IniStore &file, const RegionalFormat &format, CellFormat cellFormat, int referenceYear)
{
    Statistics result;
    result.format_ = format;
    result.cellFormat_ = cellFormat;

    const QString &path = file.fileName();
    const IniDocument &document = file.document();
    // The no-date written in the same format serves as the fallback, so missing keys take the path
    // of a file without dates and not the error path.
    const QString noDateText = dateText(noDate(), format);
    const auto start = parseDate(initText(document, QStringLiteral("startdata"), noDateText), format, referenceYear);
    const auto stop = start
                          ? parseDate(initText(document, QStringLiteral("stopdata"), noDateText), format, referenceYear)
                          : std::nullopt;
    if (!start || !stop) {
        result.error_ = dateFormatMessage(path, format);
        return result;
    }

    // Set before the return below, so a file without dates still gets the header of its start
    // month.
    result.headerWritten_ = true;
    result.firstMonth_ = monthIndex(*start);
    if (*start == noDate() || *stop == noDate())
        return result;

    const bool anyDay = *start <= *stop;
    auto history = std::make_shared<DayHistory>();
    history->first = start->toJulianDay();
    history->last = stop->toJulianDay();
    result.dayCount_ = anyDay ? int(history->last - history->first + 1) : 0;
    // 20 November 2026 to 3 January 2027 gives 24324 - 24322 + 1 = 3 columns. A start after the
    // stop gives no days, but still one column with a sum of 0.
    result.monthCount_ = anyDay ? monthIndex(*stop) - result.firstMonth_ + 1 : 1;
    result.monthSums_.assign(std::size_t(result.monthCount_), 0.0);

    // Days without an entry read as 0: they add nothing to a sum and never
    // become the minimum or maximum, so the stored days alone give the same
    // figures, added in the same order, as a walk over every calendar day.
    double minimum = 24, maximum = 0;
    qint64 minimumDay = noDate().toJulianDay(), maximumDay = minimumDay;
    if (anyDay) {
        history->days = storedDaysBetween(document, format, referenceYear, *start, *stop);
        std::size_t column = 0;
        // Months without a stored day are visited as well, one for each column; if they were left
        // out, later sums would land in the wrong column.
        forEachBin(*history, BinSize::Month, history->first, history->last,
                   [&](const Bin &month) { result.monthSums_[column++] = month.hours; });
        for (const StoredDay &day : history->days) {
            // Strict comparisons keep the earliest of several days with equal hours.
            if (day.hours != 0 && day.hours < minimum) {
                minimum = day.hours;
                minimumDay = day.julianDay;
            }
            if (day.hours > maximum) {
                maximum = day.hours;
                maximumDay = day.julianDay;
            }
        }
    }
    // The local pointer is null after the move, so whatever is read through it has to come before
    // this line.
    result.history_ = std::move(history);
    const QDate minimumDate = QDate::fromJulianDay(minimumDay), maximumDate = QDate::fromJulianDay(maximumDay);
    // Adding the month sums, not the days again, makes the total agree exactly with the sum row
    // added from left to right.
    for (const double sum : result.monthSums_)
        result.total_ += sum;

    // Without a slash this is -1, and mid(0) below then keeps the whole path as the name.
    const int slash = int(path.lastIndexOf(u'/'));
    // No day in the range: an average of nothing is shown as 0.
    const double medium = result.dayCount_ > 0 ? result.total_ / result.dayCount_ : 0.0;
    const QString on = QStringLiteral(" on ");
    result.summary_ = {
        {QStringLiteral("File name"), path.mid(slash + 1)},
        {QStringLiteral("No. of days"), QString::number(result.dayCount_)},
        {QStringLiteral("No. of months"), QString::number(result.monthCount_)},
        {QStringLiteral("Counting from"), dateText(*start, format)},
        {QStringLiteral("Counting up to"), dateText(*stop, format)},
        {QStringLiteral("Total h"), hoursText(result.total_, format)},
        {QStringLiteral("Minim value"), hoursText(minimum, format) + on + dateText(minimumDate, format)},
        {QStringLiteral("Medium value"), hoursText(medium, format)},
        {QStringLiteral("Maxim value"), hoursText(maximum, format) + on + dateText(maximumDate, format)},
    };
    return result;
}

} // namespace horolan
