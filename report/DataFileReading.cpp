#include "report/DataFileReading.h"

#include "timekeeping/IniStore.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horolan::report {

void SkippedKeys::add(int line, const QString &key)
{
    if (count++ == 0) {
        firstLine = line;
        firstKey = key;
    }
}

QString patternOf(const RegionalFormat &format)
{
    const QString day = format.dayLeadingZero ? QStringLiteral("dd") : QStringLiteral("d");
    const QString month = format.monthLeadingZero ? QStringLiteral("MM") : QStringLiteral("M");
    const QString year = format.fourDigitYear ? QStringLiteral("yyyy") : QStringLiteral("yy");
    const QChar sep = format.dateSeparator;
    switch (format.order) {
    case RegionalFormat::Order::DayMonthYear: return day + sep + month + sep + year;
    case RegionalFormat::Order::MonthDayYear: return month + sep + day + sep + year;
    case RegionalFormat::Order::YearMonthDay: break;
    }
    return year + sep + month + sep + day;
}

namespace {

ReadFailure failure(const QString &path, int line, const QString &reason)
{
    return {line > 0 ? QStringLiteral("%1:%2: %3").arg(path, QString::number(line), reason)
                     : path + QStringLiteral(": ") + reason};
}

// Where the format writes a day or month without a leading zero, the same
// format with it: a reader told "d.M.yyyy" takes 05.03.2005 too, as date
// parsers do.
std::vector<RegionalFormat> zeroedFormats(const RegionalFormat &format)
{
    std::vector<RegionalFormat> formats;
    for (const bool day : {false, true})
        for (const bool month : {false, true}) {
            if ((!day && !month) || (day && format.dayLeadingZero) || (month && format.monthLeadingZero))
                continue;
            RegionalFormat zeros = format;
            zeros.dayLeadingZero = format.dayLeadingZero || day;
            zeros.monthLeadingZero = format.monthLeadingZero || month;
            formats.push_back(zeros);
        }
    return formats;
}

} // namespace

ReadResult daysOfContent(const QString &path, const QByteArray &content, const RegionalFormat &format,
                         int referenceYear)
{
    if (content.isEmpty())
        return failure(path, 0, QStringLiteral("empty file, no dates of use"));
    const IniDocument document = IniDocument::parse(content);

    FileDays file;
    file.path = path;
    QDate *dates[] = {&file.start, &file.stop};
    const QString keys[] = {QStringLiteral("startdata"), QStringLiteral("stopdata")};
    for (int i = 0; i < 2; ++i) {
        const auto entry = document.rawEntry(QStringLiteral("init"), keys[i]);
        if (!entry)
            return failure(path, 0, QStringLiteral("no \"%1\" in [init]: not a Horolan data file").arg(keys[i]));
        const QString value = IniDocument::valueText(entry->value);
        const int line = IniDocument::LineCounter(document).lineOf(entry->key);
        const auto date = parseDate(value, format, referenceYear);
        if (!date)
            return failure(path, line + 1,
                           QStringLiteral("%1 \"%2\" is not a date in the format %3 (see --date-format)")
                               .arg(keys[i], value, patternOf(format)));
        // The program's mark of a missing date: a file without any day of use.
        if (*date == noDate())
            return failure(path, line + 1, QStringLiteral("%1 \"%2\" marks no date of use").arg(keys[i], value));
        *dates[i] = *date;
    }

    const QString data = QStringLiteral("data");
    if (!document.hasSection(data))
        return file;
    const qint64 first = file.start.toJulianDay(), last = file.stop.toJulianDay();
    const qint64 rangeDays = std::max<qint64>(0, last - first + 1);
    file.days.reserve(std::size_t(std::min<qint64>(qint64(document.keyCount(data)), rangeDays)));
    const std::vector<RegionalFormat> zeroed = zeroedFormats(format);
    // The writer's own text of a day wins over a zeroed one, wherever it stands.
    std::vector<bool> counted(zeroed.empty() ? 0 : std::size_t(rangeDays), false);
    struct Entry {
        QString key, value;
        int line;
    };
    std::vector<std::pair<Entry, qint64>> zeroedKeys;
    const auto count = [&](const Entry &entry, qint64 day) -> std::optional<ReadFailure> {
        if (!counted.empty()) {
            if (counted[std::size_t(day - first)]) {
                file.repeatedDay.add(entry.line + 1, entry.key);
                return std::nullopt;
            }
            counted[std::size_t(day - first)] = true;
        }
        const auto hours = parseStoredNumber(entry.value, format);
        if (!hours)
            return failure(path, entry.line + 1,
                           QStringLiteral("the hours \"%1\" of %2 are not a number with the decimal separator \"%3\""
                                          " (see --decimal)")
                               .arg(entry.value, entry.key, QString(format.decimalSeparator)));
        file.days.push_back({day, *hours});
        return std::nullopt;
    };
    IniDocument::LineCounter lines(document);
    std::optional<ReadFailure> failed;
    document.forEachEntry(data, [&](const IniDocument::RawEntry &raw) {
        if (failed)
            return;
        Entry entry{QString::fromUtf8(raw.key), IniDocument::valueText(raw.value), lines.lineOf(raw.key)};
        const auto date = parseDate(entry.key, format, referenceYear);
        const bool exact = date && isDateText(entry.key, *date, format);
        if (!exact && (!date || std::none_of(zeroed.begin(), zeroed.end(), [&](const RegionalFormat &text) {
                           return isDateText(entry.key, *date, text);
                       }))) {
            file.otherFormat.add(entry.line + 1, entry.key);
            return;
        }
        const qint64 day = date->toJulianDay();
        if (day < first || day > last) {
            file.outsideRange.add(entry.line + 1, entry.key);
            return;
        }
        if (!exact)
            zeroedKeys.emplace_back(std::move(entry), day);
        else
            failed = count(entry, day);
    });
    if (failed)
        return *failed;
    for (const auto &[entry, day] : zeroedKeys)
        if (auto zeroedFailed = count(entry, day))
            return *zeroedFailed;
    return file;
}

ReadResult readDataFile(const QString &path, const RegionalFormat &format, int referenceYear)
{
    // Without blocking, so that a FIFO is refused instead of waited on.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failure(path, 0, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    QByteArray content;
    QString problem;
    if (::fstat(fd, &st) != 0)
        problem = QString::fromLocal8Bit(std::strerror(errno));
    else if (S_ISDIR(st.st_mode))
        problem = QString::fromLocal8Bit(std::strerror(EISDIR));
    else if (!S_ISREG(st.st_mode))
        problem = QStringLiteral("not a regular file");
    else {
        content.resize(qsizetype(st.st_size));
        qsizetype done = 0;
        while (problem.isEmpty()) {
            if (done == content.size())
                content.resize(done + 65536); // the file grew while being read
            const ssize_t got = ::read(fd, content.data() + done, std::size_t(content.size() - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                problem = QString::fromLocal8Bit(std::strerror(errno));
            else if (got == 0)
                break;
            else
                done += got;
        }
        content.truncate(done);
    }
    ::close(fd);
    if (!problem.isEmpty())
        return failure(path, 0, problem);
    return daysOfContent(path, content, format, referenceYear);
}

} // namespace horolan::report
