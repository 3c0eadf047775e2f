/*
 * Feeds hand-made rows to the writers and compares the text they return, byte by byte for CSV and
 * the terminal charts and through a parser for JSON. The helpers the tables rely on,
 * durationOfHours for long spans and fileColumnNames for column titles, are checked first. Rows
 * and columns are plain values built here, so no data file or merge is involved.
 */
#include "report/ChartWriters.h"
#include "report/TableWriters.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace horolan::report {
namespace {

TEST(ReportWriters, DurationsGoOnBeyondTheSecondsOfDurationText)
{
    // A day part appears only from 24 hours on. 596523.24 hours are 2147483664 seconds: 24855 days
    // leave 11664 seconds, which is 03:14:24.
    const std::pair<double, const char *> cases[] = {
        {0, "00:00:00"},
        {2.5, "02:30:00"},
        {24, "01d 00:00:00"},
        {596523.235, "24855d 03:14:06"},     // within 2^31 seconds
        {596523.24, "24855d 03:14:24"},      // beyond
        {12000000, "500000d 00:00:00"},      // a million days of twelve hours
    };
    for (const auto &[hours, text] : cases)
        EXPECT_EQ(durationOfHours(hours), QString::fromLatin1(text)) << hours;
    // Infinite hours have no duration, so the text is empty.
    EXPECT_EQ(durationOfHours(std::numeric_limits<double>::infinity()), QString());
}

TEST(ReportWriters, FilesAreNamedByTheirFileNameUnlessTwoWouldClash)
{
    // Two equal file names make all columns use the paths as given. A file called hours would
    // clash with the table's own column, so x/hours keeps its path. A bare "hours" has no longer
    // form, and the result is nullopt.
    EXPECT_EQ(fileColumnNames({"sync/laptop.ini", "desktop.ini"}), QStringList({"laptop.ini", "desktop.ini"}));
    EXPECT_EQ(fileColumnNames({"a/alice.ini", "b/alice.ini"}), QStringList({"a/alice.ini", "b/alice.ini"}));
    EXPECT_EQ(fileColumnNames({"x/hours", "y.ini"}), QStringList({"x/hours", "y.ini"}));
    EXPECT_EQ(fileColumnNames({"hours", "y.ini"}), std::nullopt);
}

const std::vector<Row> twoDays = {{2026, 12, 1, 0, 3.25, {1.25, 2}}, {2026, 12, 2, 0, 0.016, {0, 0.016}}};
// A rate of 2.5 gives the costs 3.25 * 2.5 = 8.125 and 0.016 * 2.5 = 0.04. The names hold a comma,
// quotes, a backslash and a newline, the characters that CSV or JSON must quote or escape.
const Columns withShares{2.5, {"lap,top \"1\".ini", "desk\\top\n.ini"}};

TEST(ReportWriters, CsvAndJsonCarryCostAndSharesUnderAnyFileName)
{
    // Both names are quoted and inner quotes doubled, while the backslash stays as it is. The
    // newline inside the second name spreads the header over two lines. The 57.6 seconds of 0.016
    // hours are cut to 57.
    EXPECT_EQ(csvText(twoDays, withShares),
              "date,hours,duration,cost,\"lap,top \"\"1\"\".ini\",\"desk\\top\n.ini\"\n"
              "2026-12-01,3.25,03:15:00,8.125,1.25,2\n"
              "2026-12-02,0.016,00:00:57,0.04,0,0.016\n");

    QJsonParseError error{};
    const QJsonArray rows = QJsonDocument::fromJson(jsonText(twoDays, withShares), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject first = rows[0].toObject();
    EXPECT_EQ(first["date"].toString(), "2026-12-01");
    EXPECT_EQ(first["hours"].toDouble(), 3.25);
    EXPECT_EQ(first["duration"].toString(), "03:15:00");
    EXPECT_EQ(first["cost"].toDouble(), 8.125);
    EXPECT_EQ(first["lap,top \"1\".ini"].toDouble(), 1.25);
    EXPECT_EQ(first["desk\\top\n.ini"].toDouble(), 2);
    EXPECT_EQ(jsonText({}, {}), "[]\n");
}

TEST(ReportWriters, TerminalBarsScaleTheLargestRowToTheWidth)
{
    // The largest row, 8, fills the 15 columns. 4 gives 7.5 and 1 gives 1.875, which ASCII rounds
    // to 8 and 2 marks; 0 draws none. Shorter bars are padded so that the values line up.
    const std::vector<Row> rows = {{2026, 1, 0, 0, 8, {}}, {2026, 2, 0, 0, 4, {}}, {2026, 3, 0, 0, 1, {}}, {2026, 4, 0, 0, 0, {}}};
    const HourStyle hours{true, RegionalFormat::fromPattern("yyyy-MM-dd", u',')};
    // Width 26: label 7, blank, axis, bar of 26 - 7 - 1 - 3 = 15, blank, value 1.
    const QList<QByteArray> ascii = terminalChart("t", rows, 26, true, hours).split('\n');
    EXPECT_EQ(ascii[0], "t");
    EXPECT_EQ(ascii[1], "2026-01 |############### 8");
    EXPECT_EQ(ascii[2], "2026-02 |########        4");
    EXPECT_EQ(ascii[3], "2026-03 |##              1");
    EXPECT_EQ(ascii[4], "2026-04 |                0");
    const QList<QByteArray> blocks = terminalChart("t", rows, 26, false, hours).split('\n');
    // Block characters show eighths of a column: 7.5 is seven full blocks and a half, and 1.875 is
    // one full block and seven eighths.
    EXPECT_EQ(QString::fromUtf8(blocks[2]), QStringLiteral("2026-02 │███████▌        4"));
    EXPECT_EQ(QString::fromUtf8(blocks[3]), QStringLiteral("2026-03 │█▉              1"));
}

} // namespace
} // namespace horolan::report
