/*
 * Checks how the text of a data file becomes the days of a report, or one message that says why it
 * cannot. Most tests call daysOfContent() with bytes in memory, where the name serves the messages
 * only; the last one goes through readDataFile() and real paths. They cover the first bad line,
 * dates of use that are missing, entries which are counted but not used, and paths that are no
 * regular file.
 */
#include "report/DataFileReading.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <map>

#include <sys/stat.h>

namespace horolan::report {
namespace {

// Day and month have two digits in this format, so a key such as 2.12.2026 does not match it.
const RegionalFormat german = RegionalFormat::fromPattern(QStringLiteral("dd.MM.yyyy"), u',');

// A result that was read gives "<read>", so an unexpected success shows up in the comparison as a
// plain difference.
QString failureOf(const ReadResult &result)
{
    const auto *failed = std::get_if<ReadFailure>(&result);
    return failed ? failed->message : QStringLiteral("<read>");
}

TEST(ReportReading, BadFilesFailWithTheirFirstBadLine)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", "f.ini: empty file, no dates of use"},
        {"\n\n", "f.ini: no [init] and no [data]: not a Horolan data file"},
        {"[other]\nstartdata=01.12.2026\n", "f.ini: no [init] and no [data]: not a Horolan data file"},
        {"[init]\nrefresh=0\n[data]\n2026-12-01=1\n", "f.ini: no dates of use and no day in [data]"},
        {"[init]\r\nrefresh=0\r\nSTARTDATA=2026-12-01\r\nstopdata=03.12.2026\r\n",
         "f.ini:3: startdata \"2026-12-01\" is not a date in the format dd.MM.yyyy (see --date-format)"},
        {"[init]\nstartdata=01.01.2003\nstopdata=03.12.2026\n",
         "f.ini:2: startdata \"01.01.2003\" marks no date of use"},
        {"[init]\nstartdata=01.12.2026\nstopdata=03.12.2026\n[data]\n30.11.2026=x\n01.12.2026=1,5\n02.12.2026=2.5\n"
         "03.12.2026=\n",
         "f.ini:8: the hours \"\" of 03.12.2026 are not a number (decimal separator \".\" or \",\")"},
        {"[data]\n01.12.2026=1\n02.12.2026=-0.5\n", "f.ini:3: the hours \"-0.5\" of 02.12.2026 are negative"},
        {"[data]\n01.12.2026=596523.24\n",
         "f.ini:2: the hours \"596523.24\" of 01.12.2026 are more than the 596523 hours a day can hold"},
    };
    for (const auto &[content, message] : cases)
        EXPECT_EQ(failureOf(daysOfContent(QStringLiteral("f.ini"), content, german, 2026)), QString::fromUtf8(message))
            << content;
}

// The file of "Delete All Data" has no [init], and one cut short may lack a
// date: the days stored stand for it.
TEST(ReportReading, AMissingDateOfUseIsTheEarliestOrLatestDayStored)
{
    // In the first case the days are stored out of order, and start and stop are still the 2nd and
    // the 4th. A date of use that is present stays, even when no hours are stored for it. With a
    // start alone and no day, stop becomes the day before it, 30 November, which makes an empty
    // range and not an error.
    const struct {
        const char *content;
        QDate start, stop;
        std::size_t days;
    } cases[] = {
        {"[data]\n04.12.2026=0,5\n02.12.2026=1\nnote=x\n", {2026, 12, 2}, {2026, 12, 4}, 2},
        {"[init]\nstartdata=01.12.2026\n[data]\n03.12.2026=1\n", {2026, 12, 1}, {2026, 12, 3}, 1},
        {"[init]\nstopdata=05.12.2026\n[data]\n03.12.2026=1\n", {2026, 12, 3}, {2026, 12, 5}, 1},
        {"[init]\nstartdata=01.12.2026\n", {2026, 12, 1}, {2026, 11, 30}, 0}, // no day at all
    };
    for (const auto &c : cases) {
        const ReadResult result = daysOfContent(QStringLiteral("f.ini"), c.content, german, 2026);
        ASSERT_TRUE(std::holds_alternative<FileDays>(result)) << c.content << failureOf(result).toStdString();
        const FileDays &file = std::get<FileDays>(result);
        EXPECT_EQ(file.start, c.start) << c.content;
        EXPECT_EQ(file.stop, c.stop) << c.content;
        EXPECT_EQ(file.days.size(), c.days) << c.content;
    }
}

TEST(ReportReading, CountsTheDaysOfTheRangeAndReportsTheRest)
{
    const QByteArray content = "[init]\r\nstartdata=01.12.2026\r\nstopdata=03.12.2026\r\n[data]\r\n"
                               "30.11.2026=9\r\n" // line 5: before the range
                               "01.12.2026=1,5\r\n"
                               "2026-12-02=7\r\n" // line 7: another format
                               "02.12.2026=2\r\n"
                               "2.12.2026=4\r\n"  // line 9: not the writer's key
                               "04.12.2026=x\r\n" // after the range: never read
                               "note=hello\r\n";
    const ReadResult result = daysOfContent(QStringLiteral("f.ini"), content, german, 2026);
    ASSERT_TRUE(std::holds_alternative<FileDays>(result)) << failureOf(result).toStdString();
    const FileDays &file = std::get<FileDays>(result);
    EXPECT_EQ(file.start, QDate(2026, 12, 1));
    EXPECT_EQ(file.stop, QDate(2026, 12, 3));
    ASSERT_EQ(file.days.size(), 2u);
    EXPECT_EQ(file.days[0].julianDay, QDate(2026, 12, 1).toJulianDay());
    EXPECT_EQ(file.days[0].hours, 1.5);
    EXPECT_EQ(file.days[1].hours, 2.0);
    EXPECT_EQ(file.otherFormat.count, 3);
    EXPECT_EQ(file.otherFormat.firstLine, 7);
    EXPECT_EQ(file.otherFormat.firstKey, QStringLiteral("2026-12-02"));
    EXPECT_EQ(file.outsideRange.count, 2);
    EXPECT_EQ(file.outsideRange.firstLine, 5);
    EXPECT_EQ(file.repeatedDay.count, 0);
}

// With d.M.yyyy both 16.03.2005 and 5.3.2005 are days, so one day can be stored under two keys.
// The key the program itself would write is the one that counts, and the other is reported as
// repeated.
TEST(ReportReading, AFormatWithoutLeadingZerosTakesThemToo)
{
    const RegionalFormat shortDay = RegionalFormat::fromPattern(QStringLiteral("d.M.yyyy"), u',');
    const QByteArray content = "[init]\nstartdata=1.3.2005\nstopdata=31.03.2005\n[data]\n"
                               "05.03.2005=9\n5.3.2005=2,5\n15.3.2005=1\n16.03.2005=1\n17.3.05=3\n";
    const ReadResult result = daysOfContent(QStringLiteral("f.ini"), content, shortDay, 2026);
    ASSERT_TRUE(std::holds_alternative<FileDays>(result)) << failureOf(result).toStdString();
    const FileDays &file = std::get<FileDays>(result);
    // The writer's text 5.3.2005 wins over the zeroed one before it.
    std::map<qint64, double> days;
    // The map makes the comparison independent of the order in which the days are kept.
    for (const StoredDay &day : file.days)
        days[day.julianDay] = day.hours;
    const std::map<qint64, double> expected = {{QDate(2005, 3, 5).toJulianDay(), 2.5},
                                               {QDate(2005, 3, 15).toJulianDay(), 1},
                                               {QDate(2005, 3, 16).toJulianDay(), 1}};
    EXPECT_EQ(days, expected);
    EXPECT_EQ(file.repeatedDay.count, 1);
    EXPECT_EQ(file.repeatedDay.firstLine, 5);
    EXPECT_EQ(file.otherFormat.count, 1); // a two-digit year is another format
}

TEST(ReportReading, OnlyRegularFilesAreRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    // Opening a named pipe for reading normally blocks until someone writes to it, so a reader
    // that opened it without a check would hang this test. Its mode allows reading, which rules
    // out missing permission as the reason for the failure.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const std::pair<QString, QString> cases[] = {
        {dir.filePath(QStringLiteral("missing.ini")), QStringLiteral(": No such file or directory")},
        {dir.path(), QStringLiteral(": Is a directory")},
        {fifo, QStringLiteral(": not a regular file")},
    };
    // The message starts with the path just as it was passed in.
    for (const auto &[path, reason] : cases)
        EXPECT_EQ(failureOf(readDataFile(path, german, 2026)), path + reason);

    // The counterpart to the failures: a regular file in the same directory is read by the same
    // call, so the refusals above come from the kind of path.
    const QString file = dir.filePath(QStringLiteral("user.ini"));
    test::writeAll(file, "[init]\nstartdata=01.12.2026\nstopdata=01.12.2026\n[data]\n01.12.2026=3\n");
    const ReadResult read = readDataFile(file, german, 2026);
    ASSERT_TRUE(std::holds_alternative<FileDays>(read)) << failureOf(read).toStdString();
    EXPECT_EQ(std::get<FileDays>(read).days.size(), 1u);
}

} // namespace
} // namespace horolan::report
