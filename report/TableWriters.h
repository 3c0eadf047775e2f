#pragma once

#include "report/DayMerge.h"
#include "report/ReportTexts.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace horolan::report {

// The columns beside a row's date: its cost, whether it is over a limit, and each file's share.
struct Columns {
    std::optional<double> rate;
    QStringList fileNames; // empty: no shares
    std::optional<double> limitHours;
};

// The nine rows of the statistics window's summary (and the cost of the
// total), then a blank line and the rows, aligned.
QByteArray summaryText(const Summary &summary, const QStringList &fileNames, const std::vector<Row> &rows,
                       bool rowsAreDays, const Columns &columns, const HourStyle &style);

// date (month for rows of months),hours,duration[,cost][,over_limit 1/0][,file...] with a
// header line; RFC 4180 quoting.
QByteArray csvText(const std::vector<Row> &rows, const Columns &columns, bool rowsAreDays = true);

// An array of objects with the fields of the CSV columns; hours and cost as numbers.
QByteArray jsonText(const std::vector<Row> &rows, const Columns &columns);

} // namespace horolan::report
