/*
 * Turns the arguments into a Command: a run with its options, help, version, or one line of error.
 * parseCommandLine goes through them from left to right and hands each option to the Parser, which
 * checks a value by itself as soon as it is read. Rules between options wait for finish, because
 * options may come in any order. The first error ends the parsing. No file is looked at here, so
 * names are compared only as text.
 */
#include "report/ReportOptions.h"

#include "timekeeping/RegionalFormat.h"

#include <set>

namespace horolan::report {

namespace {

std::optional<QDate> isoDate(const QString &text)
{
    // Qt::ISODate also reads a date with a time after it; the length keeps to the plain ten
    // characters of 2026-12-31.
    if (text.size() != 10)
        return std::nullopt;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<int> yearOf(const QString &text)
{
    bool ok = false;
    const int year = text.toInt(&ok);
    // Four characters are required, so "26" is not taken for the year 26, and "0000" fails because
    // QDate has no year 0.
    return ok && text.size() == 4 && year >= 1 ? std::optional<int>(year) : std::nullopt;
}

// fromPattern falls back to yyyy-MM-dd for what it cannot read: that is the
// only way it gives the ISO format for another text.
bool isDatePattern(const QString &pattern)
{
    const QString iso = QStringLiteral("yyyy-MM-dd");
    // Compares the whole formats: a pattern that fell back equals the ISO one and is refused,
    // unless it is the ISO text itself.
    return pattern == iso || RegionalFormat::fromPattern(pattern) != RegionalFormat::fromPattern(iso);
}

std::optional<double> rateOf(const QString &text, QChar localeDecimal)
{
    // The point is tried first, so a text that both readings accept has the value it has with a
    // point. Only the separator matters here; the date pattern is there because fromPattern needs
    // one.
    if (auto rate = parseNumber(text, RegionalFormat::fromPattern(QStringLiteral("yyyy-MM-dd"), u'.')))
        return rate;
    return parseNumber(text, RegionalFormat::fromPattern(QStringLiteral("yyyy-MM-dd"), localeDecimal));
}

struct Parser {
    Command command;
    // Refers to the command in this same object. A copied Parser would still write into the first
    // one's options, so there must be one Parser for a parse.
    Options &o = command.options;
    bool csv = false, json = false, chart = false, days = false;
    std::optional<QString> month, year;

    // Returns false so that a check can record its error and leave in one statement. The options
    // read so far stay in the command, but its kind tells the caller not to use them.
    bool fail(const QString &message)
    {
        command.kind = Command::Kind::UsageError;
        command.error = message;
        return false;
    }

    // False means the name is unknown, and no error is recorded; parseCommandLine does that, as it
    // has the whole argument.
    bool flag(const QString &name)
    {
        if (name == u"--hours")
            o.decimalHours = true;
        else if (name == u"--days")
            days = true;
        else if (name == u"--csv")
            csv = true;
        else if (name == u"--json")
            json = true;
        else if (name == u"--chart")
            chart = true;
        else if (name == u"--ascii")
            o.ascii = true;
        else if (name == u"--by-file")
            o.byFile = true;
        else
            return false;
        return true;
    }

    static bool takesValue(const QString &name)
    {
        // An option with a value must be named here as well as in value(). Left out here, it would
        // be taken for a flag and refused as unknown.
        static const std::set<QString> valued = {"--from", "--to",    "--month",       "--year",    "--by",   "--rate",
                                                 "--svg",  "--width", "--date-format", "--decimal", "--limit"};
        return valued.count(name) != 0;
    }

    bool value(const QString &name, const QString &v, QChar localeDecimal)
    {
        // The name is filled in now; each later arg call fills the other two places together, so a
        // "%" in the user's text is not taken for a place.
        const QString bad = QStringLiteral("%1: not %2: \"%3\"").arg(name);
        if (name == u"--from" || name == u"--to") {
            const auto date = isoDate(v);
            if (!date)
                return fail(bad.arg(QStringLiteral("a date YYYY-MM-DD"), v));
            (name == u"--from" ? o.from : o.to) = date;
        } else if (name == u"--month") {
            // Checked by making it a full date: "2026-02" becomes "2026-02-01", while "2026-13"
            // gives no valid date. The text is kept and becomes a range in finish.
            if (v.size() != 7 || !isoDate(v + QStringLiteral("-01")))
                return fail(bad.arg(QStringLiteral("a month YYYY-MM"), v));
            month = v;
        } else if (name == u"--year") {
            if (!yearOf(v))
                return fail(bad.arg(QStringLiteral("a year YYYY"), v));
            year = v;
        } else if (name == u"--by") {
            if (v == u"day")
                o.by = Grouping::Day;
            else if (v == u"week")
                o.by = Grouping::Week;
            else if (v == u"month")
                o.by = Grouping::Month;
            else
                return fail(bad.arg(QStringLiteral("day, week or month"), v));
        } else if (name == u"--rate") {
            // Unlike the limit below, a rate has no bounds here: zero and negative numbers pass if
            // parseNumber reads them.
            o.rate = rateOf(v, localeDecimal);
            if (!o.rate)
                return fail(bad.arg(QStringLiteral("a number"), v));
        } else if (name == u"--limit") {
            o.limitHours = rateOf(v, localeDecimal);
            // Beyond what a day of the data file can hold no row is ever over it.
            if (!o.limitHours || *o.limitHours <= 0 || *o.limitHours > 596523)
                return fail(bad.arg(QStringLiteral("a number of hours above 0"), v));
        } else if (name == u"--svg") {
            if (v.isEmpty())
                return fail(bad.arg(QStringLiteral("a file name"), v));
            o.svgPath = v;
        } else if (name == u"--width") {
            bool ok = false;
            const int width = v.toInt(&ok);
            // Both ends are allowed: 20 and 10000 pass, 19 and 10001 do not.
            if (!ok || width < 20 || width > 10000)
                return fail(bad.arg(QStringLiteral("a width of 20 to 10000 columns"), v));
            o.width = width;
        } else if (name == u"--date-format") {
            if (!isDatePattern(v))
                return fail(bad.arg(QStringLiteral("a date format such as d.M.yyyy, MM/dd/yy or yyyy-MM-dd"), v));
            o.datePattern = v;
        } else if (name == u"--decimal") {
            // A digit, sign or space could not be told from the rest of a number.
            if (v.size() != 1 || v[0].isDigit() || v[0] == u'+' || v[0] == u'-' || v[0].isSpace())
                return fail(bad.arg(QStringLiteral("one decimal separator character such as , or ."), v));
            o.decimalSeparator = v[0];
        }
        return true;
    }

    // Must run once, after the last argument. The order inside matters: conflicts are checked
    // before --month, --year and --days are turned into the fields that --from, --to and --by set.
    bool finish()
    {
        if (int(csv) + int(json) + int(chart) > 1)
            return fail(QStringLiteral("--csv, --json and --chart: choose one"));
        if (o.ascii && (csv || json))
            return fail(QStringLiteral("--ascii goes with --chart"));
        // --from and --to count as one choice, so they go together. Once a month has filled both
        // dates below, this test could no longer tell them from the user's own.
        if (int(month.has_value()) + int(year.has_value()) + int(o.from || o.to) > 1)
            return fail(QStringLiteral("--month, --year and --from/--to: choose one"));
        if (month) {
            o.from = isoDate(*month + QStringLiteral("-01"));
            // Going to the next month's first day and one back gives the right length: 2026-02-01
            // becomes 2026-03-01, then 2026-02-28.
            o.to = o.from->addMonths(1).addDays(-1);
        }
        if (year) {
            o.from = QDate(*yearOf(*year), 1, 1);
            o.to = QDate(*yearOf(*year), 12, 31);
        }
        // Equal dates pass and ask for a single day.
        if (o.from && o.to && *o.to < *o.from)
            return fail(QStringLiteral("--to lies before --from"));
        // --days is another way to say --by day, so the two together are fine; only week or month
        // contradicts it.
        if (days) {
            if (o.by == Grouping::Month || o.by == Grouping::Week)
                return fail(QStringLiteral("--days and --by %1: choose one")
                                .arg(o.by == Grouping::Month ? QStringLiteral("month") : QStringLiteral("week")));
            o.by = Grouping::Day;
        }
        // --ascii alone is enough to ask for the chart. --svg alone leaves standard output without
        // a report, while --csv --svg FILE gives both the rows and the image.
        o.output = csv                    ? Output::Csv
                   : json                 ? Output::Json
                   : chart || o.ascii     ? Output::Chart
                   : !o.svgPath.isEmpty() ? Output::Nothing
                                          : Output::Summary;
        // Judged by the output, not by --svg: with --csv and --svg FILE the limit is accepted and
        // marks the CSV rows.
        if (o.limitHours && (o.output == Output::Chart || o.output == Output::Nothing))
            return fail(QStringLiteral("--limit marks the rows of the text, --csv and --json, not of a chart"));
        // A second output would run into the image's bytes on standard output.
        if (o.svgPath == u"-" && o.output != Output::Nothing)
            return fail(QStringLiteral("--svg -: the image is the only output then"));
        // insert tells whether the text was new. This also stops a second "-", which the later
        // comparison of file identities cannot see.
        std::set<QString> seen;
        for (const QString &file : o.files)
            if (!seen.insert(file).second)
                return fail(QStringLiteral("%1 is given twice").arg(file));
        return true;
    }
};

} // namespace

Command parseCommandLine(const QStringList &arguments, QChar localeDecimalSeparator)
{
    Parser p;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // A single "-" is a file, standard input. After "--" every argument is a file, even one
        // that begins with a dash.
        if (optionsEnd || arg == u"-" || !arg.startsWith(u'-')) {
            p.o.files << arg;
            continue;
        }
        if (arg == u"--") {
            optionsEnd = true;
            continue;
        }
        // Wins over whatever follows, even bad options, but an error further left has already
        // ended the parsing.
        if (arg == u"-h" || arg == u"--help") {
            p.command.kind = Command::Kind::Help;
            return p.command;
        }
        if (arg == u"-V" || arg == u"--version") {
            p.command.kind = Command::Kind::Version;
            return p.command;
        }
        // The first equals sign splits, so "--svg=a=b.svg" names the file "a=b.svg". Without one,
        // indexOf gives -1 and left(-1) is the whole argument.
        const qsizetype equals = arg.indexOf(u'=');
        const QString name = arg.left(equals);
        // Refuses a single-dash option other than those above, and a value given to an option that
        // takes none, as in "--csv=1".
        if (!arg.startsWith(QStringLiteral("--")) || !(Parser::takesValue(name) || equals < 0)) {
            p.fail(QStringLiteral("unknown option %1").arg(arg));
            return p.command;
        }
        if (!Parser::takesValue(name)) {
            if (!p.flag(name)) {
                p.fail(QStringLiteral("unknown option %1").arg(arg));
                return p.command;
            }
            continue;
        }
        QString v;
        if (equals >= 0) {
            v = arg.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like: "--svg --csv" writes to a file
            // named "--csv". The index moves on so that it is not read again as an option.
            v = arguments[++i];
        } else {
            p.fail(QStringLiteral("%1 needs a value").arg(name));
            return p.command;
        }
        if (!p.value(name, v, localeDecimalSeparator))
            return p.command;
    }
    // The result can be ignored, since a failure is already recorded in the command returned.
    p.finish();
    return p.command;
}

QString helpText()
{
    // The limits of 62 and 5000 days are written out as text, so they have to be changed by hand
    // together with the grouping rules they describe.
    return QStringLiteral("Usage: horolan-report [OPTION]... [FILE]...\n"
                          "Report the hours of Horolan data files: the summary of the statistics window and\n"
                          "the month sums, one line per day, CSV, JSON or a bar chart. Several files are\n"
                          "merged day by day. Without FILE, the user's own data file is read; - reads\n"
                          "standard input. Files are only read, never written.\n"
                          "\n"
                          "What to show (the summary and the month sums without these):\n"
                          "      --days             one line per day instead of per month\n"
                          "      --hours            decimal hours (2.5, three decimals at most) instead of\n"
                          "                         durations (02:30:00)\n"
                          "      --csv              rows date,hours,duration[,cost][,over_limit][,FILE...] as CSV\n"
                          "      --json             the same rows as a JSON array of objects\n"
                          "      --chart            a bar chart in the terminal\n"
                          "      --ascii            the chart in plain ASCII instead of Unicode blocks\n"
                          "      --width N          the chart's width in columns (default: the terminal's)\n"
                          "      --svg FILE         write the chart as an SVG image (- for standard output;\n"
                          "                         never over a Horolan data file, however it is named)\n"
                          "      --by day|week|month  rows per day, ISO week (2026-W49) or month (CSV and\n"
                          "                         JSON: day; charts: day up to 62 days, month beyond; a\n"
                          "                         chart by day of more than 5000 days shows months)\n"
                          "      --by-file          one more column (field) per file: its share\n"
                          "      --rate R           add the cost of each row: R per hour\n"
                          "      --limit H          mark the rows over H hours (over_limit in CSV and JSON);\n"
                          "                         rows of days unless --by says otherwise\n"
                          "\n"
                          "Which days (ISO dates, whatever the files' format; within the files' range):\n"
                          "      --from DATE        from this day on, YYYY-MM-DD\n"
                          "      --to DATE          up to this day\n"
                          "      --month YYYY-MM    one month\n"
                          "      --year YYYY        one year\n"
                          "\n"
                          "How the files are written (default: as the locale writes them):\n"
                          "      --date-format F    the date format, e.g. dd.MM.yyyy, M/d/yyyy, yyyy-MM-dd\n"
                          "      --decimal C        a decimal separator besides . and , which always read\n"
                          "\n"
                          "  -h, --help             show this help\n"
                          "  -V, --version          show the version\n"
                          "\n"
                          "Exit status: 0 ok, 1 a file cannot be read or is not in the format, 2 bad usage.\n");
}

} // namespace horolan::report
