// The report of one file shows the figures of the statistics window, in every output.
#include "report/ChartWriters.h"
#include "report/DataFileReading.h"
#include "report/DayMerge.h"
#include "report/TableWriters.h"
#include "statistics/StatisticsBuilder.h"

#include "ReportFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <map>

namespace horolan::report {
namespace {

// An item the window lacks gives a text no output would show, so the comparison fails with a
// readable message.
QString summaryValue(const Statistics &s, const QString &item)
{
    for (const auto &row : s.summary())
        if (row.item == item)
            return row.value;
    return QStringLiteral("<missing>");
}

// "Item   value" lines of the text summary, up to its blank line.
std::map<QString, QString> summaryLines(const QByteArray &text)
{
    std::map<QString, QString> items;
    for (const QByteArray &line : text.split('\n')) {
        if (line.isEmpty())
            break;
        // The label fills the first 16 bytes, padded with blanks, and the value starts right
        // after. Only the label is trimmed, so a stray blank in a value makes a comparison fail.
        items[QString::fromUtf8(line.left(16)).trimmed()] = QString::fromUtf8(line.mid(16));
    }
    return items;
}

// Takes the figures of each fixture twice from the same file: once through BuildStatistics() for
// the window, once through readDataFile(), mergeDays() and summarize() for the report. Each output
// is then parsed back from its text and held against the window's cells and summary.
TEST(ReportMatchesStatistics, EveryOutputShowsTheWindowsFigures)
{
    for (const test::ReportFixture &f : test::reportFixtures) {
        SCOPED_TRACE(f.name);
        const RegionalFormat format = RegionalFormat::fromPattern(QString::fromLatin1(f.pattern), f.decimal);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("user.ini"));
        test::writeAll(path, f.content);
        const Statistics window = BuildStatistics(path, format, CellFormat::Hours, 2026);
        ASSERT_TRUE(window.error().isEmpty());

        const ReadResult read = readDataFile(path, format, 2026);
        ASSERT_TRUE(std::holds_alternative<FileDays>(read));
        const MergedDays merged = mergeDays({std::get<FileDays>(read)}, std::nullopt, std::nullopt, false);
        const Summary summary = summarize(merged);
        const HourStyle decimal{true, format};
        const std::vector<Row> days = rowsOf(merged, Grouping::Day), months = rowsOf(merged, Grouping::Month);

        // The figures behind the texts, exactly.
        EXPECT_EQ(summary.dayCount, window.dayCount());
        EXPECT_EQ(summary.monthCount, window.monthCount());
        // Compared without a tolerance, so both sides have to arrive at the same double; adding
        // the hours in another order on one side could already break this.
        EXPECT_EQ(summary.total, window.totalHours());
        // A file without a day has no month rows in the report, whatever the window counts, so
        // monthCount() cannot be compared in that case.
        ASSERT_EQ(int(months.size()), days.empty() ? 0 : window.monthCount());
        for (std::size_t m = 0; m < months.size(); ++m)
            EXPECT_EQ(months[m].hours, window.monthSum(int(m) + 1)) << m;

        // Each day's text as the grid shows it, taken from every output.
        std::vector<QString> cells;
        for (std::size_t i = 0; i < days.size(); ++i) {
            const QDate date = merged.date(qint64(i));
            // The grid has a column for each month, counted from 1 at the month of the first day,
            // and a row for each day of the month. With 28 November 2026 as the first day, 2
            // December is in row 2 of column 0 * 12 + 12 - 11 + 1 = 2.
            const int column = (date.year() - merged.first.year()) * 12 + date.month() - merged.first.month() + 1;
            cells.push_back(window.cell(date.day(), column));
        }
        // The CSV and the SVG write a decimal point in every locale, while the window's cells use
        // the separator of the format.
        const auto asShown = [&](const QString &pointText) {
            return QString(pointText).replace(u'.', format.decimalSeparator);
        };

        const auto items = summaryLines(summaryText(summary, {"user.ini"}, months, false, {}, decimal));
        // These four have the same text on both sides. The dates and extremes further down are ISO
        // in the report and regional in the window, so they are converted before the comparison.
        for (const char *item : {"File name", "No. of days", "No. of months", "Total h"})
            EXPECT_EQ(items.at(item), summaryValue(window, item)) << item;
        // The window's average to three decimals.
        const QString medium = items.at("Medium value");
        const qsizetype separator = medium.indexOf(format.decimalSeparator);
        // Counts the digits behind the separator: "4,125" has 5 characters and its separator at 1,
        // which leaves 3. A whole number has no separator and counts as 0.
        EXPECT_LE(separator < 0 ? 0 : medium.size() - separator - 1, 3) << medium.toStdString();
        // Rounding to three decimals moves a value by half a thousandth at most, which is the
        // tolerance.
        EXPECT_NEAR(*parseStoredNumber(medium, format),
                    *parseStoredNumber(summaryValue(window, "Medium value"), format), 0.0005);
        for (const char *item : {"Counting from", "Counting up to"})
            EXPECT_EQ(dateText(QDate::fromString(items.at(item), Qt::ISODate), format), summaryValue(window, item));
        for (const char *item : {"Minim value", "Maxim value"}) {
            const QString shown = items.at(item);
            const qsizetype on = shown.indexOf(QStringLiteral(" on "));
            if (on < 0) { // none: the window's marker of no day
                EXPECT_EQ(shown, QStringLiteral("-"));
                EXPECT_TRUE(summaryValue(window, item).endsWith(dateText(noDate(), format))) << item;
                continue;
            }
            // The number and " on " are kept as they are and only the date is rewritten. It starts
            // 4 characters after the place found, the length of " on ".
            EXPECT_EQ(shown.left(on) + QStringLiteral(" on ")
                          + dateText(QDate::fromString(shown.mid(on + 4), Qt::ISODate), format),
                      summaryValue(window, item));
        }

        // Without trimming, the line break at the end would give an empty extra row. The first
        // line is the header, so day i stands in line i + 1.
        const QList<QByteArray> csv = csvText(days, {}).trimmed().split('\n');
        ASSERT_EQ(csv.size(), qsizetype(days.size()) + 1);
        for (std::size_t i = 0; i < days.size(); ++i) {
            const QList<QByteArray> fields = csv[qsizetype(i) + 1].split(',');
            EXPECT_EQ(fields[0], merged.date(qint64(i)).toString(Qt::ISODate).toLatin1());
            EXPECT_EQ(asShown(QString::fromLatin1(fields[1])), cells[i]) << i;
        }

        const QJsonArray json = QJsonDocument::fromJson(jsonText(days, {})).array();
        ASSERT_EQ(json.size(), qsizetype(days.size()));
        // JSON carries the hours as numbers and not as text, so they go through hoursText() to
        // become comparable with a cell.
        for (std::size_t i = 0; i < days.size(); ++i)
            EXPECT_EQ(hoursText(json[qsizetype(i)].toObject()[QStringLiteral("hours")].toDouble(), format), cells[i])
                << i;

        const QList<QByteArray> chart = terminalChart(QString(), days, 60, true, decimal).split('\n');
        // The title line is there even when the title is empty, which puts day i in line i + 1.
        // The hours are the last word of the line, behind the bar.
        for (std::size_t i = 0; i < days.size(); ++i)
            EXPECT_EQ(QString::fromUtf8(chart[qsizetype(i) + 1].split(' ').last()), cells[i]) << i;

        QXmlStreamReader svg(svgChart(QString(), days, decimal));
        std::vector<QString> bars;
        while (!svg.atEnd())
            if (svg.readNext() == QXmlStreamReader::StartElement && svg.attributes().value("class") == u"bar")
                bars.push_back(asShown(svg.attributes().value("data-hours").toString()));
        // The loop above ends on a parse error as well as at the real end, so a broken SVG has to
        // be told apart here.
        EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
        EXPECT_EQ(bars, cells);
    }
}

} // namespace
} // namespace horolan::report
