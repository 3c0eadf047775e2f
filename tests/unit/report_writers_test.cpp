/*
 * Compares what the CSV, JSON, summary and terminal writers return with literal expected values.
 * The tests build Row and Columns values by hand, so nothing is read from disk. Headings for the
 * files' shares are passed in directly, while fileColumnNames, which derives such headings from
 * paths, is checked on its own. Filled JSON is parsed back instead of compared as text, so its
 * layout may change but its field names and values may not.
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
    // 596523.235 hours are 2147483646 seconds, one below the largest signed 32-bit value, and
    // 596523.24 hours are 2147483664, just past it. A conversion through a 32-bit count of seconds
    // would fail from the second of the pair on.
    const std::pair<double, const char *> cases[] = {
        {0, "00:00:00"},
        {2.5, "02:30:00"},
        {24, "01d 00:00:00"},
        {596523.235, "24855d 03:14:06"}, // within 2^31 seconds
        {596523.24, "24855d 03:14:24"},  // beyond
        {12000000, "500000d 00:00:00"},  // a million days of twelve hours
    };
    for (const auto &[hours, text] : cases)
        EXPECT_EQ(durationOfHours(hours), QString::fromLatin1(text)) << hours;
    // Infinity cannot be split into days and seconds, so the expected text is empty.
    EXPECT_EQ(durationOfHours(std::numeric_limits<double>::infinity()), QString());
}

TEST(ReportWriters, FilesAreNamedByTheirFileNameUnlessTwoWouldClash)
{
    EXPECT_EQ(fileColumnNames({"sync/laptop.ini", "desktop.ini"}), QStringList({"laptop.ini", "desktop.ini"}));
    EXPECT_EQ(fileColumnNames({"a/alice.ini", "b/alice.ini"}), QStringList({"a/alice.ini", "b/alice.ini"}));
    // The bare name "hours" would collide with the table's own field, so the path is kept as the
    // heading. In the next case the path itself is "hours", which leaves nothing to tell the two
    // apart, and the call gives no names.
    EXPECT_EQ(fileColumnNames({"x/hours", "y.ini"}), QStringList({"x/hours", "y.ini"}));
    EXPECT_EQ(fileColumnNames({"hours", "y.ini"}), std::nullopt);
}

// The shares of a row add up to its hours: 1.25 + 2 = 3.25 on the first day.
const std::vector<Row> twoDays = {{2026, 12, 1, 0, 3.25, {1.25, 2}}, {2026, 12, 2, 0, 0.016, {0, 0.016}}};
// 2.5 is the rate behind the cost column: 3.25 * 2.5 = 8.125. The names hold a comma, quotes, a
// backslash and a line feed, which CSV or JSON has to quote or escape.
const Columns withShares{2.5, {"lap,top \"1\".ini", "desk\\top\n.ini"}, std::nullopt};

TEST(ReportWriters, CsvAndJsonCarryCostAndSharesUnderAnyFileName)
{
    // CSV doubles the inner quotes and leaves the backslash alone. 0.016 hours are 57.6 seconds,
    // and the duration is cut to 57.
    EXPECT_EQ(csvText(twoDays, withShares), "date,hours,duration,cost,\"lap,top \"\"1\"\".ini\",\"desk\\top\n.ini\"\n"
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

TEST(ReportWriters, RowsOverTheLimitAreMarkedInEveryTable)
{
    // A week of sums that float arithmetic puts a hair above 40 hours is at the limit, not over it.
    const double week = 39.7 + 0.2 + 0.1;
    // If the sum were exactly 40, the weekly case below would pass without testing the tolerance.
    ASSERT_NE(week, 40.0);
    const std::vector<Row> rows = {{2026, 12, 1, 0, 8, {}}, {2026, 12, 2, 0, 8.001, {}}, {2026, 12, 3, 0, 0, {}}};
    const Columns limit{std::nullopt, {}, 8};
    EXPECT_EQ(csvText(rows, limit), "date,hours,duration,over_limit\n"
                                    "2026-12-01,8,08:00:00,0\n"
                                    "2026-12-02,8.001,08:00:03,1\n"
                                    "2026-12-03,0,00:00:00,0\n");
    // Between the cost and the files' shares, whose names may not take the field's.
    EXPECT_EQ(csvText({twoDays[0]}, {2.5, {"a", "b"}, 3.25}), "date,hours,duration,cost,over_limit,a,b\n"
                                                              "2026-12-01,3.25,03:15:00,8.125,0,1.25,2\n");
    // The name is refused although no limit is passed here, so a heading does not depend on
    // whether the limit column is shown.
    EXPECT_EQ(fileColumnNames({"over_limit", "y.ini"}), std::nullopt);

    QJsonParseError error{};
    const QJsonArray objects = QJsonDocument::fromJson(jsonText(rows, limit), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    ASSERT_EQ(objects.size(), 3);
    // A missing field would not compare equal to false, so this also proves that rows within the
    // limit carry the field.
    EXPECT_EQ(objects[0].toObject()["over_limit"], QJsonValue(false));
    EXPECT_EQ(objects[1].toObject()["over_limit"], QJsonValue(true));
    EXPECT_FALSE(QJsonDocument::fromJson(jsonText(rows, {})).array()[1].toObject().contains("over_limit"));

    const HourStyle durations{false, RegionalFormat::fromPattern("yyyy-MM-dd", u'.')};
    const QString text = QString::fromUtf8(summaryText({}, {"a.ini"}, rows, true, limit, durations));
    EXPECT_TRUE(text.contains("Over the limit  1 day over 08:00:00\n")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("2026-12-01  08:00:00\n"
                              "2026-12-02  08:00:03  over the limit\n"
                              "2026-12-03  00:00:00\n"))
        << text.toStdString();
    // Week rows leave month and day at 0 and set the week number. 40.01 hours are 36 seconds over
    // the limit and get marked; the rounding error in the first row does not.
    const std::vector<Row> weeks = {{2026, 0, 0, 49, week, {}}, {2026, 0, 0, 50, 40.01, {}}};
    const QString weekly = QString::fromUtf8(
        summaryText({}, {"a.ini"}, weeks, false, {std::nullopt, {}, 40}, durations));
    EXPECT_TRUE(weekly.contains("Over the limit  1 week over 01d 16:00:00\n")) << weekly.toStdString();
    EXPECT_TRUE(weekly.endsWith("2026-W49  01d 16:00:00\n2026-W50  01d 16:00:36  over the limit\n"))
        << weekly.toStdString();
}

TEST(ReportWriters, TerminalBarsScaleTheLargestRowToTheWidth)
{
    const std::vector<Row> rows = {
        {2026, 1, 0, 0, 8, {}}, {2026, 2, 0, 0, 4, {}}, {2026, 3, 0, 0, 1, {}}, {2026, 4, 0, 0, 0, {}}};
    const HourStyle hours{true, RegionalFormat::fromPattern("yyyy-MM-dd", u',')};
    // Width 26: label 7, blank, axis, bar of 26 - 7 - 1 - 3 = 15, blank, value 1.
    const QList<QByteArray> ascii = terminalChart("t", rows, 26, true, hours).split('\n');
    EXPECT_EQ(ascii[0], "t");
    EXPECT_EQ(ascii[1], "2026-01 |############### 8");
    // Half of the 15 cells is 7.5, which plain characters round up to 8. Block characters draw the
    // same bar below as seven full cells and a half one. For the value 1 the bar is 1.875 cells:
    // two characters here, or one full block and a seven-eighths block.
    EXPECT_EQ(ascii[2], "2026-02 |########        4");
    EXPECT_EQ(ascii[3], "2026-03 |##              1");
    EXPECT_EQ(ascii[4], "2026-04 |                0");
    const QList<QByteArray> blocks = terminalChart("t", rows, 26, false, hours).split('\n');
    EXPECT_EQ(QString::fromUtf8(blocks[2]), QStringLiteral("2026-02 │███████▌        4"));
    EXPECT_EQ(QString::fromUtf8(blocks[3]), QStringLiteral("2026-03 │█▉              1"));
}

} // namespace
} // namespace horolan::report
