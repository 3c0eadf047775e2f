/*
 * Runs the report from arguments to exit status. The command line is parsed first, then
 * checkedChoices settles everything that can be bad usage, the image's place included, before
 * readFiles reads any data. writeReport merges the days once and makes both the standard output
 * and the image from them. Each step tells its own failure on standard error and returns an empty
 * or false result, which runCommand only turns into a status. Diagnostics stay off standard
 * output, so CSV, JSON or an image sent there is not mixed with them.
 */
#include "report/ReportCommand.h"

#include "report/ArgumentText.h"
#include "report/ChartWriters.h"
#include "report/DataFileReading.h"
#include "report/DayMerge.h"
#include "report/ImageOutput.h"
#include "report/ReportOptions.h"
#include "report/TableWriters.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <sys/stat.h>

namespace horolan::report {

namespace {

void say(const QString &line)
{
    // File names with the bytes they were given.
    std::fputs(argumentBytes("horolan-report: " + line + u'\n').constData(), stderr);
}

bool writeOut(const QByteArray &bytes)
{
    // The flush is part of the test: stdio may hold the bytes in its buffer, and a full disk or
    // closed pipe then shows only when they are flushed.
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

struct FileIdentity {
    dev_t device;
    ino_t inode;
};

std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat st {};
    // Standard input has no name to look up, and a file that cannot be looked up matches nothing;
    // reading it later tells why.
    if (path == u"-" || ::stat(argumentBytes(path).constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

// The first of the files that the one at path is (through a link, ./, a
// hard link), or none.
std::optional<QString> sameFileAs(const QString &path, const QStringList &files)
{
    const auto own = identityOf(path);
    if (!own)
        return std::nullopt;
    for (const QString &file : files) {
        const auto other = identityOf(file);
        // An inode number is unique only within its device, so both must agree.
        if (other && other->device == own->device && other->inode == own->inode)
            return file;
    }
    return std::nullopt;
}

// What a range asked for that holds no day says, or nothing for one that holds some.
std::optional<QString> noDayText(const Options &options, const MergedDays &merged, const std::vector<FileDays> &files)
{
    if ((!options.from && !options.to) || merged.dayCount() > 0)
        return std::nullopt;
    // An invalid date stands for the open end when only --from or only --to was given. "of " goes
    // before a range with both ends only.
    const QString range = rangeText(options.from.value_or(QDate()), options.to.value_or(QDate()));
    const QString asked = options.from && options.to ? QStringLiteral("of ") + range : range;
    const DayRange held = rangeOf(files);
    // The files' own range can be unset or run backwards, and then there are no days to name.
    if (held.first.isValid() && held.first <= held.last)
        return QStringLiteral("no day %1 lies in the files' days, %2").arg(asked, rangeText(held.first, held.last));
    return QStringLiteral("no day %1 lies in the files, which hold no day").arg(asked);
}

// A chart asked for by day over more days than its bars can show shows months.
Grouping chartGrouping(const Options &options, Output output, qint64 dayCount)
{
    // The result can differ from options.by, so callers must make their rows from what is
    // returned. Exactly ChartBarsAtMost days still show as days; one more gives months and the
    // warning.
    const Grouping by = resolve(options.by, output, dayCount);
    if (by != Grouping::Day || dayCount <= ChartBarsAtMost)
        return by;
    say(QStringLiteral("--by day: %1 days are more bars than a chart shows (%2 at most); it shows months")
            .arg(dayCount)
            .arg(ChartBarsAtMost));
    return Grouping::Month;
}

// A run's choices once checked: where the image goes, the files' column names.
struct Checked {
    Options options;
    std::optional<ImageTarget> image;
    QStringList shareNames;
};

// The choices of a run, or none after saying why they are bad usage.
std::optional<Checked> checkedChoices(const Options &given, const Environment &environment)
{
    // Works on a copy of the options, since the default file is added to it; later steps must use
    // checked.options and not the ones given.
    Checked checked{given, std::nullopt, {}};
    Options &options = checked.options;
    if (options.files.isEmpty())
        options.files << environment.defaultFile;
    // Each file is compared with those before it, so a pair is found once, at its second name.
    // This catches "a.ini" beside "./a.ini", which the parser's comparison of texts lets through.
    for (qsizetype i = 1; i < options.files.size(); ++i)
        if (const auto same = sameFileAs(options.files[i], options.files.first(i))) {
            say(QStringLiteral("%1 and %2 are the same file").arg(*same, options.files[i]));
            return std::nullopt;
        }
    if (!options.svgPath.isEmpty() && options.svgPath != u"-") {
        // Asked before imageTarget so that an input is refused as such even when its head would
        // not show it to be a data file.
        if (sameFileAs(options.svgPath, options.files)) {
            say(options.svgPath + QStringLiteral(": a data file read by this report; the image goes elsewhere"));
            return std::nullopt;
        }
        auto target = imageTarget(options.svgPath);
        // The variant's text is the whole refusal, file name included. For "-" this block is
        // passed over and checked.image stays empty, which writeReport takes to mean standard
        // output.
        if (const auto *refused = std::get_if<QString>(&target)) {
            say(*refused);
            return std::nullopt;
        }
        checked.image = std::get<ImageTarget>(target);
    }
    if (options.byFile) {
        // Needs the default file already in the list, so that a run without file arguments has its
        // column too.
        const std::optional<QStringList> names = fileColumnNames(options.files);
        if (!names) {
            say(QStringLiteral("--by-file: two files have the same name"));
            return std::nullopt;
        }
        checked.shareNames = *names;
    }
    return checked;
}

// How the files write their dates and numbers: the locale's, unless told otherwise.
RegionalFormat fileFormatOf(const Options &options, const RegionalFormat &locale)
{
    RegionalFormat format = locale;
    // fromPattern makes a whole new format, so the locale's separator is handed on; --date-format
    // alone then changes only the dates. An explicit --decimal is applied after it and wins.
    if (!options.datePattern.isEmpty())
        format = RegionalFormat::fromPattern(options.datePattern, format.decimalSeparator);
    if (options.decimalSeparator)
        format.decimalSeparator = *options.decimalSeparator;
    return format;
}

// Every file's days, each file's skipped keys told; none after telling why one could not be read.
std::optional<std::vector<FileDays>> readFiles(const QStringList &paths, const RegionalFormat &format,
                                               int referenceYear)
{
    std::vector<FileDays> files;
    files.reserve(std::size_t(paths.size()));
    for (const QString &path : paths) {
        std::optional<ReadResult> read;
        // Caught here, not only in runReport, because here the file's name is still known. One
        // failed file ends the whole run, so no report is made from part of the files.
        try {
            read = readDataFile(path, format, referenceYear);
        } catch (const std::bad_alloc &) {
            say(path + QStringLiteral(": not enough memory to read it"));
            return std::nullopt;
        }
        if (const auto *failed = std::get_if<ReadFailure>(&*read)) {
            say(failed->message);
            return std::nullopt;
        }
        files.push_back(std::move(std::get<FileDays>(*read)));
        // Told from the stored element, since the result it came from has been moved out of.
        warnSkipped(files.back(), format);
    }
    return files;
}

// The merged days in the output asked for, and the image if asked; false once a write failed.
bool writeReport(const Checked &checked, const std::vector<FileDays> &files, const Environment &environment)
{
    const Options &options = checked.options;
    const MergedDays merged = mergeDays(files, options.from, options.to, options.byFile);
    // Only a notice: an empty range still gives its output and does not change the exit status.
    const std::optional<QString> noDay = noDayText(options, merged, files);
    // The summary says it in its own place; the other outputs have none.
    if (noDay && options.output != Output::Summary)
        say(*noDay);
    const Summary summary = summarize(merged, options.from, options.to);
    const HourStyle style{options.decimalHours, environment.locale};
    // shareNames is empty without --by-file, while the merge above gets the same choice as
    // options.byFile; the two must agree.
    const Columns columns{options.rate, checked.shareNames, options.limitHours};
    QStringList shownNames;
    for (const QString &path : options.files)
        shownNames << QFileInfo(path).fileName();

    // A limit is of a day's use: its rows are days unless asked otherwise.
    const Grouping asked = options.limitHours && options.by == Grouping::Automatic ? Grouping::Day : options.by;
    // A chart takes options.by as given, since the parser refuses --limit with a chart; the other
    // outputs use the grouping the limit may have changed.
    const Grouping by = options.output == Output::Chart ? chartGrouping(options, options.output, merged.dayCount())
                                                        : resolve(asked, options.output, merged.dayCount());
    const std::vector<Row> rows = rowsOf(merged, by);
    bool written = true;
    switch (options.output) {
    case Output::Summary: {
        QByteArray text = summaryText(summary, shownNames, rows, by == Grouping::Day, columns, style);
        // The notice begins in lower case to follow the "horolan-report: " prefix; as a line of
        // its own in the summary it gets a capital.
        if (noDay)
            text += "\n" + (noDay->left(1).toUpper() + noDay->mid(1)).toUtf8() + '\n';
        written = writeOut(text);
        break;
    }
    case Output::Csv: written = writeOut(csvText(rows, columns, by == Grouping::Day)); break;
    case Output::Json: written = writeOut(jsonText(rows, columns)); break;
    case Output::Chart:
        // An explicit --width wins over the terminal's, and ASCII is used when asked for or when
        // the locale has no block characters.
        written = writeOut(terminalChart(chartTitle(shownNames, summary, style), rows,
                                         options.width.value_or(environment.terminalWidth),
                                         options.ascii || !environment.unicodeOutput, style));
        break;
    case Output::Nothing: break;
    }
    // The image comes last and only after standard output succeeded, so a failed write there
    // leaves an existing image file untouched.
    if (written && !options.svgPath.isEmpty()) {
        // The terminal chart's bars, when there is one: it took the same choice.
        const Grouping imageBy = options.output == Output::Chart
                                     ? by
                                     : chartGrouping(options, Output::Nothing, merged.dayCount());
        // The rows are made again only when the image groups differently, as when --csv lists days
        // and the image shows months.
        const std::vector<Row> imageRows = imageBy == by ? rows : rowsOf(merged, imageBy);
        const QByteArray svg = svgChart(chartTitle(shownNames, summary, style), imageRows, style);
        // No target means "--svg -". The parser allows that only when nothing else goes to
        // standard output.
        if (!checked.image) {
            written = writeOut(svg);
        } else if (!writeImage(*checked.image, svg)) {
            say(options.svgPath + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
            written = false;
        }
    }
    return written;
}

int runCommand(const QStringList &arguments, const Environment &environment)
{
    const Command command = parseCommandLine(arguments, environment.locale.decimalSeparator);
    switch (command.kind) {
    // Help that cannot be written is a failure too and gives status 1.
    case Command::Kind::Help: return writeOut(helpText().toUtf8()) ? Ok : BadFile;
    case Command::Kind::Version: return writeOut("horolan-report " HOROLAN_VERSION "\n") ? Ok : BadFile;
    case Command::Kind::UsageError:
        say(command.error);
        say(QStringLiteral("try horolan-report --help"));
        return BadUsage;
    case Command::Kind::Run: break;
    }
    const std::optional<Checked> checked = checkedChoices(command.options, environment);
    if (!checked)
        return BadUsage;
    // The files are read in their own format, locale with overrides, while writeReport shows its
    // texts in the plain locale.
    const std::optional<std::vector<FileDays>> files = readFiles(
        checked->options.files, fileFormatOf(checked->options, environment.locale), environment.referenceYear);
    if (!files)
        return BadFile;
    return writeReport(*checked, *files, environment) ? Ok : BadFile;
}

} // namespace

int runReport(const QStringList &arguments, const Environment &environment)
{
    // The last stop for memory running out while merging or writing; readFiles handles its own
    // case with the file's name.
    try {
        return runCommand(arguments, environment);
    } catch (const std::bad_alloc &) {
        say(QStringLiteral("not enough memory for this report"));
        return BadFile;
    }
}

} // namespace horolan::report
