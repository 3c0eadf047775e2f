#include "report/ReportCommand.h"

#include "report/ChartWriters.h"
#include "report/DataFileReading.h"
#include "report/DayMerge.h"
#include "report/ReportOptions.h"
#include "report/TableWriters.h"

#include <QFile>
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

// "path: N keys ... (the first on line L: "key")"; one line per kind of key.
void warnSkipped(const QString &path, const SkippedKeys &skipped, const QString &one, const QString &many)
{
    if (skipped.count == 0)
        return;
    const QString where = skipped.count == 1 ? QStringLiteral("line") : QStringLiteral("the first on line");
    say(QStringLiteral("%1: %2 (%3 %4: \"%5\")")
            .arg(path, skipped.count == 1 ? one : QString::number(skipped.count) + u' ' + many, where,
                 QString::number(skipped.firstLine), skipped.firstKey));
}

void warnSkipped(const FileDays &file, const RegionalFormat &format)
{
    const QString pattern = patternOf(format);
    warnSkipped(file.path, file.otherFormat,
                QStringLiteral("1 key of [data] is not a date in the format %1 and is not counted").arg(pattern),
                QStringLiteral("keys of [data] are not dates in the format %1 and are not counted").arg(pattern));
    warnSkipped(file.path, file.outsideRange,
                QStringLiteral("1 day of [data] lies outside startdata..stopdata and is not counted"),
                QStringLiteral("days of [data] lie outside startdata..stopdata and are not counted"));
    warnSkipped(file.path, file.repeatedDay,
                QStringLiteral("1 key of [data] names a day counted under its other text and is not counted"),
                QStringLiteral("keys of [data] name days counted under their other text and are not counted"));
}

// True when the image would replace one of the files read.
bool isOneOf(const QString &target, const QStringList &files)
{
    struct stat t {};
    if (::stat(QFile::encodeName(target).constData(), &t) != 0)
        return false;
    for (const QString &file : files) {
        struct stat f {};
        if (::stat(QFile::encodeName(file).constData(), &f) == 0 && f.st_dev == t.st_dev && f.st_ino == t.st_ino)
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
    QStringList shareNames;
    if (options.byFile) {
        const std::optional<QStringList> names = fileColumnNames(options.files);
        if (!names) {
            say(QStringLiteral("--by-file: two files have the same name"));
            return BadUsage;
        }
        shareNames = *names;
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
    const Columns columns{options.rate, shareNames};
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
                                         options.width.value_or(environment.terminalWidth),
                                         options.ascii || !environment.unicodeOutput, style));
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
