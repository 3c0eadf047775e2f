#pragma once

#include "statistics/DayBins.h"
#include "timekeeping/IniStore.h"
#include "timekeeping/RegionalFormat.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

namespace horolan {

// How the grid writes a day value or a month sum.
enum class CellFormat {
    Hours,    // hours text: 2.5
    Duration, // whole seconds as durationText: 02:30:00
};

// A figure of hours as a grid cell shows it.
QString cellText(double hours, CellFormat cellFormat, const RegionalFormat &format);
// A month column's header, "12.2026", for the month year * 12 + month - 1.
QString monthHeaderText(int monthIndex, const RegionalFormat &format);

// The per-day table and the summary of one data file. Cells are formed on
// demand from the stored days, so a range of thousands of years costs one
// double per month column and one entry per stored day.
//
// Grid coordinates: row 0 holds the month headers, rows 1 to 31 the days of
// the month, row 32 is empty, row 33 the month sums. Column 0 belongs to the
// window's row labels; the month columns are 1 to monthCount().
class Statistics {
public:
    static constexpr int HeaderRow = 0;
    static constexpr int SumRow = 33;
    static constexpr int RowCount = 34;

    struct SummaryRow {
        QString item;
        QString value;
        bool operator==(const SummaryRow &) const = default;
    };

    // Month columns, at least 1; the grid has one column more.
    int monthCount() const { return monthCount_; }
    // Text of a grid cell; empty outside the range, for days a month lacks,
    // for column 0 and for anything off the grid.
    QString cell(int row, int column) const;
    QString header(int column) const { return cell(HeaderRow, column); }

    // The nine summary rows; empty when the file has no usable dates.
    const std::vector<SummaryRow> &summary() const { return summary_; }

    // The "Horolan Error" message when a date of [init] is not a date in the
    // regional format; empty otherwise.
    const QString &error() const { return error_; }

    // The figures behind the texts, for callers that compare numbers.
    int dayCount() const { return dayCount_; }
    double totalHours() const { return total_; }
    // 0 for a month column whose sum was not written.
    double monthSum(int column) const;
    // The days walked, shared with whoever draws them; empty without a range.
    std::shared_ptr<const DayHistory> history() const;
    const RegionalFormat &format() const { return format_; }
    CellFormat cellFormat() const { return cellFormat_; }

private:
    friend Statistics BuildStatistics(const IniStore &, const RegionalFormat &, CellFormat, int);

    QString valueText(double hours) const;

    RegionalFormat format_;
    CellFormat cellFormat_ = CellFormat::Hours;
    int monthCount_ = 1;
    bool headerWritten_ = false;
    int firstMonth_ = 0;                        // year * 12 + month - 1 of column 1
    std::shared_ptr<const DayHistory> history_; // null: no day walked
    std::vector<double> monthSums_;             // empty when row 33 stays empty
    std::vector<SummaryRow> summary_;
    QString error_;
    int dayCount_ = 0;
    double total_ = 0;
};

// Reads the data file at path (read-only, closed again before it returns) and
// forms its statistics under the given regional format. A two-digit year is
// completed within fifty years of referenceYear. Never throws; a missing or
// unreadable file, or one that is not a regular file, gives the statistics of
// a file without dates.
Statistics BuildStatistics(const QString &path, const RegionalFormat &format, CellFormat cellFormat,
                           int referenceYear = QDate::currentDate().year());
// The same over a store that is open already, such as the program's own data
// file: its bytes are walked where they are, with no second copy.
Statistics BuildStatistics(const IniStore &file, const RegionalFormat &format, CellFormat cellFormat,
                           int referenceYear = QDate::currentDate().year());

} // namespace horolan
