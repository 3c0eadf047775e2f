#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace horolan::report {

// What goes to standard output.
enum class Output { Summary, Csv, Json, Chart, Nothing };

// One row per day, ISO week or month; Automatic lets each output choose.
enum class Grouping { Automatic, Day, Week, Month };

struct Options {
    QStringList files; // as given; empty: the user's own data file
    Output output = Output::Summary;
    Grouping by = Grouping::Automatic;
    bool decimalHours = false;             // hours as 2.5 instead of 02:30:00 in text and charts
    bool byFile = false;                   // one more column per file
    std::optional<double> rate;            // adds the cost of each row
    std::optional<double> limitHours;      // marks the rows over it; rows are days unless --by says otherwise
    bool ascii = false;                    // the terminal chart without Unicode blocks
    std::optional<int> width;              // of the terminal chart
    QString svgPath;                       // "-" is standard output; empty: no image
    std::optional<QDate> from, to;         // narrow the files' own range
    QString datePattern;                   // of the files, e.g. "d.M.yyyy"; empty: the locale's
    std::optional<QChar> decimalSeparator; // of the files; empty: the locale's
};

struct Command {
    enum class Kind { Run, Help, Version, UsageError };
    Kind kind = Kind::Run;
    Options options;
    QString error; // one line, for UsageError
};

// The arguments after the program name. A rate may use the point or the
// locale's decimal separator.
Command parseCommandLine(const QStringList &arguments, QChar localeDecimalSeparator = u'.');

QString helpText();

} // namespace horolan::report
