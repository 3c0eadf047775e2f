#pragma once

#include "report/DayMerge.h"
#include "report/ReportTexts.h"

#include <QByteArray>
#include <QString>

namespace horolan::report {

// A title line, then one line per row: label, a bar scaled so that the
// largest row fills the width, and the row's hours. Bars in eighths of a
// column with Unicode blocks, or whole columns of '#' in ASCII.
QByteArray terminalChart(const QString &title, const std::vector<Row> &rows, int width, bool ascii,
                         const HourStyle &style);

// The same chart as an SVG image: one rect of class "bar" per row, each with
// a title that names its date and hours and its hours with a point in data-hours.
QByteArray svgChart(const QString &title, const std::vector<Row> &rows, const HourStyle &style);

// "names: first to last, total T" for the charts' titles.
QString chartTitle(const QStringList &fileNames, const Summary &summary, const HourStyle &style);

} // namespace horolan::report
