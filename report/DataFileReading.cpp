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
    return {line > 0 ? QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(reason) : path + QStringLiteral(": ") + reason};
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
        const IniDocument::Entry *entry = document.entry(QStringLiteral("init"), keys[i]);
        if (!entry)
            return failure(path, 0, QStringLiteral("no \"%1\" in [init]: not a Horolan data file").arg(keys[i]));
        const auto date = parseDate(entry->value, format, referenceYear);
        if (!date)
            return failure(path, entry->line + 1,
                           QStringLiteral("%1 \"%2\" is not a date in the format %3 (see --date-format)")
                               .arg(keys[i], entry->value, patternOf(format)));
        // The program's mark of a missing date: a file without any day of use.
        if (*date == noDate())
            return failure(path, entry->line + 1,
                           QStringLiteral("%1 \"%2\" marks no date of use").arg(keys[i], entry->value));
        *dates[i] = *date;
    }

    const IniDocument::Section *data = document.section(QStringLiteral("data"));
    if (!data)
        return file;
    const qint64 first = file.start.toJulianDay(), last = file.stop.toJulianDay();
    file.days.reserve(std::size_t(std::max<qint64>(0, std::min<qint64>(qint64(data->entries.size()), last - first + 1))));
    for (const IniDocument::Entry &entry : data->entries) {
        // Only the date text the writer forms is a day: a lookup by formed key finds nothing else.
        const auto date = parseDate(entry.key, format, referenceYear);
        if (!date || !isDateText(entry.key, *date, format)) {
            file.otherFormat.add(entry.line + 1, entry.key);
            continue;
        }
        const qint64 day = date->toJulianDay();
        if (day < first || day > last) {
            file.outsideRange.add(entry.line + 1, entry.key);
            continue;
        }
        const auto hours = parseNumber(entry.value, format);
        if (!hours)
            return failure(path, entry.line + 1,
                           QStringLiteral("the hours \"%1\" of %2 are not a number with the decimal separator \"%3\""
                                          " (see --decimal)")
                               .arg(entry.value, entry.key, QString(format.decimalSeparator)));
        file.days.push_back({day, *hours});
    }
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
