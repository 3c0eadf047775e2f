#pragma once

#include "timekeeping/Clocks.h"
#include "timekeeping/RegionalFormat.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <random>

namespace horolan::test {

struct FakeTicks : TickSource {
    std::uint64_t ms = 1000;
    std::uint64_t slept = 0; // time asleep, as the boot-time clock runs ahead of the monotonic one
    std::uint64_t nowMs() const override { return ms; }
    std::uint64_t sleptMs() const override { return slept; }
    void advanceMinutes(double minutes) { ms += std::uint64_t(minutes * 60000); }
    void sleepMinutes(double minutes)
    {
        advanceMinutes(minutes);
        slept += std::uint64_t(minutes * 60000);
    }
};

// Days without summer time, read from the fields.
struct FakeDays : DayClock {
    QDate day{2026, 3, 15};
    qint64 sinceMidnight = 12 * 3600 * 1000; // noon
    QDate today() const override { return day; }
    qint64 msSinceStartOfDay() const override { return sinceMidnight; }
    qint64 dayLengthMs(const QDate &) const override { return 24 * 3600 * 1000; }
};

// A data file in a folder of its own, with the clocks and the format of a run.
struct DataFileSetting {
    QTemporaryDir dir;
    QString path = dir.filePath("user.ini");
    FakeTicks ticks;
    FakeDays days; // 15 March 2026
    RegionalFormat format = RegionalFormat::fromPattern("dd.MM.yyyy");
};

// Random bytes of a fixed seed, with no '[' to open a section by chance.
inline QByteArray garbageBytes(qsizetype size)
{
    std::mt19937 random(20260315);
    QByteArray garbage(size, Qt::Uninitialized);
    for (char &c : garbage)
        c = char(random() % 256);
    garbage.replace('[', '(');
    return garbage;
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

// How many days a "million keys" file holds: fewer under the checked
// allocator, which makes a million take most of a minute.
#if defined(__SANITIZE_ADDRESS__)
constexpr int MillionKeys = 200000;
#else
constexpr int MillionKeys = 1000000;
#endif

// [data] lines "dd.MM.yyyy=0.5" for count days from first on.
inline QByteArray halfHourDays(const QDate &first, int count)
{
    QByteArray lines;
    lines.reserve(qsizetype(count) * 16);
    for (qint64 jd = first.toJulianDay(); jd < first.toJulianDay() + count; ++jd) {
        int y, m, d;
        QDate::fromJulianDay(jd).getDate(&y, &m, &d);
        char line[32];
        lines.append(line, std::snprintf(line, sizeof line, "%02d.%02d.%04d=0.5\n", d, m, y));
    }
    return lines;
}

} // namespace horolan::test
