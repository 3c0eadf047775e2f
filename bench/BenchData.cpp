/*
 * Generates the data files the benchmarks run on, with fixed dates, a fixed format and a fixed
 * seed so that runs can be compared. years() writes a file on first request and remembers its
 * path; copyOf() builds on it to give writing benchmarks a file of their own. pathologicalRange()
 * and collidingNamesFile() stand apart from that cache. Failed writes and copies throw
 * std::runtime_error.
 */
#include "BenchData.h"

#include "timekeeping/TimeKeeping.h"

#include <QFile>

#include <stdexcept>

namespace horolan::bench {

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray options()
{
    return "refresh=1\napm=1\nautorun=0\nminimize=1\nsplash=1\ntrayicon=1\nstaytop=0\n"
           "skin=0\nfade=1\ninterval=10\n";
}

} // namespace

QDate firstDayOf(int years)
{
    // Both ends count: one year back from 15.03.2026 gives 16.03.2025, a range of 365 days.
    return lastDay().addYears(-years).addDays(1);
}

DataFiles &DataFiles::instance()
{
    static DataFiles files;
    return files;
}

QString DataFiles::years(int count)
{
    auto it = files_.find(count);
    if (it != files_.end())
        return it->second;
    const RegionalFormat &format = benchFormat();
    const QDate first = firstDayOf(count);
    QByteArray content = "[init]\nstopdata=" + dateText(lastDay(), format).toUtf8()
                         + "\nstartdata=" + dateText(first, format).toUtf8() + '\n' + options() + "[data]\n";
    // A plausible working day: hours that vary from day to day, a few days off.
    unsigned seed = 12345;
    for (QDate day = first; day <= lastDay(); day = day.addDays(1)) {
        // Unsigned overflow wraps by definition, so the sequence is the same on every run. About
        // one day in seven gets 0; the others draw from 0 to 11.999 hours before storedHours().
        seed = seed * 1103515245u + 12345u;
        const double hours = (seed >> 16) % 7 == 0 ? 0.0 : storedHours(((seed >> 8) % 12000) / 1000.0);
        content += dateText(day, format).toUtf8() + '=' + hoursText(hours, format).toUtf8() + '\n';
    }
    const QString path = dir_.filePath(QStringLiteral("years-%1.ini").arg(count));
    writeFile(path, content);
    return files_.emplace(count, path).first->second;
}

QString DataFiles::copyOf(int count, const QString &name)
{
    const QString source = years(count);
    const QString path = dir_.filePath(name);
    // QFile::copy does not overwrite, so an earlier copy of that name has to go first.
    QFile::remove(path);
    if (!QFile::copy(source, path))
        throw std::runtime_error("cannot copy to " + path.toStdString());
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QString DataFiles::pathologicalRange()
{
    const QString path = dir_.filePath(QStringLiteral("range-2003-9999.ini"));
    const RegionalFormat &format = benchFormat();
    // Written anew on every call, which undoes a start date that a benchmark has put in.
    writeFile(path, "[init]\nstartdata=" + dateText(QDate(2003, 1, 1), format).toUtf8()
                        + "\nstopdata=" + dateText(QDate(9999, 12, 31), format).toUtf8() + '\n' + options());
    return path;
}

QByteArray collidingNamesFile(const QByteArray &initLines, qsizetype size)
{
    static const char pairs[][2] = {{'@', '`'}, {'[', '{'}, {']', '}'}, {'^', '~'}, {'x', 'X'}};
    // The bits of n choose between the two signs of a pair, one bit a place.
    const auto name = [](std::uint32_t n, int length, const char(&pair)[2]) {
        QByteArray out(length, pair[0]);
        // Bit i decides place i: n = 5 with length 4 and the pair '@', '`' gives "`@`@".
        for (int i = 0; i < length; ++i)
            if (n >> i & 1)
                out[i] = pair[1];
        return out;
    };
    QByteArray content = "[init]\n" + initLines;
    content.reserve(size + 64);
    std::uint32_t n = 0;
    // A tenth in [init], a tenth in sections of their own, the rest in [data].
    for (; content.size() < size / 10; ++n)
        content += name(n, 20, pairs[n % 2 ? 0 : 3]) + "=1\n";
    for (; content.size() < size / 5; ++n)
        content += "[s" + name(n, 20, pairs[0]) + "]\nk=1\n";
    content += "[data]\n";
    // Every eighth name is made of x and X. The last line may overrun size by up to 29 bytes,
    // within the reserve.
    for (; content.size() < size; ++n)
        content += "k" + name(n, 24, pairs[n % 8 ? 0 : 4]) + "=0.5\n";
    return content;
}

} // namespace horolan::bench
