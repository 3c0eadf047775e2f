/*
 * Gives whole command lines to parseCommandLine() and checks the Command that comes back. Its kind
 * tells whether to run, to show help or the version, or to report bad usage, and either the
 * options or the error text go with it. The first test covers accepted lines and the defaults they
 * leave, the second covers lines that must be refused with a message naming the cause.
 */
#include "report/ReportOptions.h"

#include <gtest/gtest.h>

namespace horolan::report {
namespace {

// Splits at blanks, so no argument in these tests can contain one. The separator of the locale is
// passed in and not taken from the system, since it decides how --rate and --limit are read: 12,5
// is a number with a comma and an error with a point.
Command parse(const QString &line, QChar localeDecimal = u'.')
{
    return parseCommandLine(line.split(u' ', Qt::SkipEmptyParts), localeDecimal);
}

TEST(ReportOptions, ValuesAndShortFormsOfTheRange)
{
    // Several rules in one line: a value may follow after a blank or after "=", a lone comma is a
    // valid value, and everything behind "--" is a file name, even one that starts with dashes.
    const Command c = parse(QStringLiteral("--month 2024-02 --csv --by-file --rate=12,5 --date-format d.M.yyyy "
                                           "--decimal , a.ini -- --b.ini"),
                            u',');
    ASSERT_EQ(c.kind, Command::Kind::Run) << c.error.toStdString();
    const Options &o = c.options;
    EXPECT_EQ(o.files, QStringList({"a.ini", "--b.ini"}));
    EXPECT_EQ(o.output, Output::Csv);
    EXPECT_TRUE(o.byFile);
    EXPECT_EQ(o.rate, 12.5);
    EXPECT_EQ(o.from, QDate(2024, 2, 1));
    // A month becomes its first and last day, and 2024 is a leap year, so February ends on the
    // 29th.
    EXPECT_EQ(o.to, QDate(2024, 2, 29));
    EXPECT_EQ(o.datePattern, QStringLiteral("d.M.yyyy"));
    EXPECT_EQ(o.decimalSeparator, QChar(u','));

    const Options year = parse(QStringLiteral("--year 2025")).options;
    EXPECT_EQ(year.from, QDate(2025, 1, 1));
    EXPECT_EQ(year.to, QDate(2025, 12, 31));
    EXPECT_EQ(year.output, Output::Summary);
    EXPECT_TRUE(year.files.isEmpty());

    struct Case {
        const char *line;
        Output output;
        Grouping by;
    };
    // The SVG goes to a file beside the text output, so alone it leaves Output::Nothing and
    // together with --json it leaves Json. The word --ascii by itself asks for the chart, and
    // --days means the same as --by day. A limit is accepted in the last line because JSON is
    // written as well.
    const Case outputs[] = {
        {"--days", Output::Summary, Grouping::Day},
        {"--svg c.svg", Output::Nothing, Grouping::Automatic},
        {"--svg c.svg --json --by month", Output::Json, Grouping::Month},
        {"--ascii", Output::Chart, Grouping::Automatic},
        {"--chart --days --hours", Output::Chart, Grouping::Day},
        {"--csv --by week", Output::Csv, Grouping::Week},
        {"--limit 8 --svg c.svg --json", Output::Json, Grouping::Automatic},
    };
    for (const Case &k : outputs) {
        const Command command = parse(QString::fromLatin1(k.line));
        ASSERT_EQ(command.kind, Command::Kind::Run) << k.line << ": " << command.error.toStdString();
        EXPECT_EQ(command.options.output, k.output) << k.line;
        EXPECT_EQ(command.options.by, k.by) << k.line;
    }
    EXPECT_EQ(parse(QStringLiteral("--limit 7,5"), u',').options.limitHours, 7.5);
    EXPECT_EQ(parse(QStringLiteral("--limit=40 --by week")).options.limitHours, 40);
    // Without the option there is no limit, which differs from a limit of 0: that one is refused
    // as bad usage.
    EXPECT_EQ(parse(QStringLiteral("--csv")).options.limitHours, std::nullopt);
    // Help wins over an output named before it.
    EXPECT_EQ(parse(QStringLiteral("--csv --help")).kind, Command::Kind::Help);
    EXPECT_EQ(parse(QStringLiteral("-V")).kind, Command::Kind::Version);
}

TEST(ReportOptions, BadUsageNamesWhatIsWrong)
{
    // Dates need all their digits, so 24-1-1 and 2024-2 are refused just like the impossible month
    // 13. Two options for one thing are an error and the last does not win, as with --days and
    // --by month or --month and --from. A limit needs rows of text, so it fails with a chart or
    // with an SVG alone. It also has an upper bound, which 600000 exceeds.
    const std::pair<const char *, const char *> cases[] = {
        {"--bogus", "unknown option --bogus"},
        {"-x", "unknown option -x"},
        {"--csv=1", "unknown option --csv=1"},
        {"--from", "--from needs a value"},
        {"--from 2024-13-01", "not a date YYYY-MM-DD"},
        {"--from 24-1-1", "not a date YYYY-MM-DD"},
        {"--month 2024-2", "not a month YYYY-MM"},
        {"--year 24", "not a year YYYY"},
        {"--by year", "not day, week or month"},
        {"--rate ten", "not a number"},
        {"--rate 12,5", "not a number"}, // the locale here writes a point
        {"--width 5", "not a width"},
        {"--date-format dd.MM", "not a date format"},
        {"--date-format yyyy-MM-dd-", "not a date format"},
        {"--decimal ,,", "not one decimal separator"},
        {"--decimal 5", "not one decimal separator"},
        {"--csv --json", "choose one"},
        {"--chart --ascii --csv", "choose one"},
        {"--ascii --json", "--ascii goes with --chart"},
        {"--month 2024-01 --from 2024-01-05", "choose one"},
        {"--from 2024-02-01 --to 2024-01-31", "--to lies before --from"},
        {"--days --by month", "choose one"},
        {"--days --by week", "--days and --by week: choose one"},
        {"--svg - --csv", "the only output"},
        {"a.ini a.ini", "a.ini is given twice"},
        {"--limit 0", "not a number of hours above 0"},
        {"--limit -2", "not a number of hours above 0"},
        {"--limit eight", "not a number of hours above 0"},
        {"--limit 600000", "not a number of hours above 0"},
        {"--limit 8 --chart", "--limit marks the rows of the text"},
        {"--limit 8 --svg c.svg", "--limit marks the rows of the text"},
    };
    for (const auto &[line, error] : cases) {
        const Command c = parse(QString::fromLatin1(line));
        EXPECT_EQ(c.kind, Command::Kind::UsageError) << line;
        // Only a part of the message is compared, so the words around it may change, but the part
        // naming the cause may not.
        EXPECT_TRUE(c.error.contains(QLatin1String(error))) << line << ": " << c.error.toStdString();
    }
}

} // namespace
} // namespace horolan::report
