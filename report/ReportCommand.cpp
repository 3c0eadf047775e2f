#include "report/ReportCommand.h"

#include "report/ChartWriters.h"
#include "report/DataFileReading.h"
#include "report/DayMerge.h"
#include "report/ReportOptions.h"
#include "report/TableWriters.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace horolan::report {

namespace {

void say(const QString &line)
{
    std::fputs(("horolan-report: " + line + u'\n').toLocal8Bit().constData(), stderr);
}

bool writeOut(const QByteArray &bytes)
{
    if (std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) == std::size_t(bytes.size())
        && std::fflush(stdout) == 0)
        return true;
    say(QStringLiteral("standard output: ") + QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

void warnSkipped(const FileDays &file, const RegionalFormat &format)
{
    const SkippedKeys &other = file.otherFormat, &outside = file.outsideRange;
    if (other.count == 1)
        say(QStringLiteral("%1: 1 key of [data] is not a date in the format %2 and is not counted (line %3: \"%4\")")
                .arg(file.path, patternOf(format)).arg(other.firstLine).arg(other.firstKey));
    else if (other.count > 1)
        say(QStringLiteral("%1: %2 keys of [data] are not dates in the format %3 and are not counted"
                           " (the first on line %4: \"%5\")")
                .arg(file.path).arg(other.count).arg(patternOf(format)).arg(other.firstLine).arg(other.firstKey));
    if (outside.count == 1)
        say(QStringLiteral("%1: 1 day of [data] lies outside startdata..stopdata and is not counted (line %2: \"%3\")")
                .arg(file.path).arg(outside.firstLine).arg(outside.firstKey));
    else if (outside.count > 1)
        say(QStringLiteral("%1: %2 days of [data] lie outside startdata..stopdata and are not counted"
                           " (the first on line %3: \"%4\")")
                .arg(file.path).arg(outside.count).arg(outside.firstLine).arg(outside.firstKey));
    if (file.repeatedDay.count > 0)
        say(QStringLiteral("%1: %2 key(s) of [data] name a day already counted under another text and are not"
                           " counted (the first on line %3: \"%4\")")
                .arg(file.path).arg(file.repeatedDay.count).arg(file.repeatedDay.firstLine)
                .arg(file.repeatedDay.firstKey));
}

// True when the image would replace one of the files read.
bool isOneOf(const QString &target, const QStringList &files)
{
    struct stat t {};
    if (::stat(target.toLocal8Bit().constData(), &t) != 0)
        return false;
    for (const QString &file : files) {
        struct stat f {};
        if (::stat(file.toLocal8Bit().constData(), &f) == 0 && f.st_dev == t.st_dev && f.st_ino == t.st_ino)
            return true;
    }
    return false;
}

bool writeImage(const QString &path, const QByteArray &svg)
{
    if (path == u"-")
        return writeOut(svg);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(svg) == svg.size() && file.commit())
        return true;
    say(path + QStringLiteral(": ") + file.errorString());
    return false;
}

} // namespace

int runReport(const QStringList &arguments, const Environment &environment)
{
    const Command command = parseCommandLine(arguments, environment.locale.decimalSeparator);
    switch (command.kind) {
    case Command::Kind::Help: return writeOut(helpText().toUtf8()) ? Ok : BadFile;
    case Command::Kind::Version: return writeOut("horolan-report " HOROLAN_VERSION "\n") ? Ok : BadFile;
    case Command::Kind::UsageError:
        say(command.error);
        say(QStringLiteral("try horolan-report --help"));
        return BadUsage;
    case Command::Kind::Run: break;
    }
    Options options = command.options;
    if (options.files.isEmpty())
        options.files << environment.defaultFile;
    if (!options.svgPath.isEmpty() && options.svgPath != u"-" && isOneOf(options.svgPath, options.files)) {
        say(options.svgPath + QStringLiteral(": a data file read by this report; the image goes elsewhere"));
        return BadUsage;
    }
    std::optional<QStringList> names = QStringList();
    if (options.byFile && !(names = fileColumnNames(options.files))) {
        say(QStringLiteral("--by-file: two files have the same name"));
        return BadUsage;
    }

    RegionalFormat fileFormat = environment.locale;
    if (!options.datePattern.isEmpty())
        fileFormat = RegionalFormat::fromPattern(options.datePattern, fileFormat.decimalSeparator);
    if (options.decimalSeparator)
        fileFormat.decimalSeparator = *options.decimalSeparator;

    std::vector<FileDays> files;
    files.reserve(std::size_t(options.files.size()));
    for (const QString &path : options.files) {
        ReadResult read = readDataFile(path, fileFormat, environment.referenceYear);
        if (const auto *failed = std::get_if<ReadFailure>(&read)) {
            say(failed->message);
            return BadFile;
        }
        files.push_back(std::move(std::get<FileDays>(read)));
        warnSkipped(files.back(), fileFormat);
    }

    const MergedDays merged = mergeDays(files, options.from, options.to, options.byFile);
    const Summary summary = summarize(merged);
    const HourStyle style{options.decimalHours, environment.locale};
    const Columns columns{options.rate, options.byFile ? *names : QStringList()};
    QStringList shownNames;
    for (const QString &path : options.files)
        shownNames << QFileInfo(path).fileName();

    const Grouping by = resolve(options.by, options.output, merged.dayCount());
    const std::vector<Row> rows = rowsOf(merged, by);
    bool written = true;
    switch (options.output) {
    case Output::Summary:
        written = writeOut(summaryText(summary, shownNames, rows, by == Grouping::Day, columns, style));
        break;
    case Output::Csv: written = writeOut(csvText(rows, columns)); break;
    case Output::Json: written = writeOut(jsonText(rows, columns)); break;
    case Output::Chart:
        written = writeOut(terminalChart(chartTitle(shownNames, summary, style), rows,
                                         options.width.value_or(environment.terminalWidth), options.ascii, style));
        break;
    case Output::Nothing: break;
    }
    if (written && !options.svgPath.isEmpty()) {
        const Grouping imageBy = resolve(options.by, Output::Nothing, merged.dayCount());
        const std::vector<Row> imageRows = imageBy == by ? rows : rowsOf(merged, imageBy);
        written = writeImage(options.svgPath, svgChart(chartTitle(shownNames, summary, style), imageRows, style));
    }
    return written ? Ok : BadFile;
}

} // namespace horolan::report
