// What the data file costs the counting core and the statistics build on
// large files: time to the first write, memory held, peak resident memory.
// Each measurement runs in a process of its own (scripts/store-cost.sh runs
// them all), so that the kernel's peak figure belongs to that one step.
//
//   horolan_store_cost make-million PATH      a million days, one per line
//   horolan_store_cost make-extra PATH        100 MB: a few years of days and
//                                             4.5 million lines of another tool
//   horolan_store_cost start PATH             open + totals + first tick (time to the first
//                                             write on disk, to the tick written)
//   horolan_store_cost statistics PATH        a build from the path, as "Load File"
//   horolan_store_cost statistics-shared PATH a build over the open data file
//   horolan_store_cost make-colliding PATH MB names that a case fold by bit 5
//                                             would not tell apart: sections,
//                                             keys of [init] and of [data]
#include "BenchData.h"
#include "ProcStatus.h"

#include "statistics/StatisticsBuilder.h"
#include "statistics/StatisticsGridModel.h"
#include "timekeeping/PeriodTotals.h"
#include "timekeeping/TimeKeeping.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>

using namespace horolan;

namespace {

const RegionalFormat &format()
{
    static const RegionalFormat f = RegionalFormat::fromPattern(QStringLiteral("dd.MM.yyyy"));
    return f;
}

constexpr int MillionDays = 1000000;
const QDate MillionFirst(1000, 1, 1);

using bench::procKib;
using bench::statusKib;

long pssKib()
{
    return procKib("/proc/self/smaps_rollup", "Pss");
}

// Bytes the allocator has handed out and not got back.
long long heapBytes()
{
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

double msSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

long long fileSize(const QString &path)
{
    return QFile(path).size();
}

// [data] lines "dd.MM.yyyy=h" for count days from first on, hours varying.
void appendDays(QByteArray &out, const QDate &first, int count)
{
    unsigned seed = 12345;
    for (qint64 jd = first.toJulianDay(); jd < first.toJulianDay() + count; ++jd) {
        int y, m, d;
        QDate::fromJulianDay(jd).getDate(&y, &m, &d);
        seed = seed * 1103515245u + 12345u;
        char line[48];
        out.append(line, std::snprintf(line, sizeof line, "%02d.%02d.%04d=%u.%03u\n", d, m, y, (seed >> 16) % 12,
                                       (seed >> 8) % 1000));
    }
}

void save(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

QDate lastMillionDay()
{
    return MillionFirst.addDays(MillionDays - 1);
}

void makeMillion(const QString &path)
{
    QByteArray content = "[init]\nstartdata=" + dateText(MillionFirst, format()).toLatin1()
                         + "\nstopdata=" + dateText(lastMillionDay().addDays(-1), format()).toLatin1() + "\n[data]\n";
    content.reserve(qsizetype(MillionDays) * 17 + 64);
    // Today's entry is left out: the first tick adds it, as on a new day.
    appendDays(content, MillionFirst, MillionDays - 1);
    save(path, content);
}

// Ten years of days, then another tool's section: 4.5 million short lines.
void makeExtra(const QString &path)
{
    const QDate first = lastMillionDay().addYears(-10);
    QByteArray content = "[init]\nstartdata=" + dateText(first, format()).toLatin1()
                         + "\nstopdata=" + dateText(lastMillionDay().addDays(-1), format()).toLatin1() + "\n[data]\n";
    appendDays(content, first, int(first.daysTo(lastMillionDay())));
    content += "[other]\n";
    constexpr int extraLines = 4500000;
    content.reserve(content.size() + qsizetype(extraLines) * 22);
    for (int i = 0; i < extraLines; ++i) {
        char line[48];
        content.append(line, std::snprintf(line, sizeof line, "e%07d=value %06d\n", i, i % 1000000));
    }
    save(path, content);
}

// Both dates of use first, so that the start walks [data].
void makeColliding(const QString &path, qsizetype megabytes)
{
    const QDate today = lastMillionDay();
    save(path, bench::collidingNamesFile("startdata=" + dateText(today.addDays(-30), format()).toLatin1()
                                             + "\nstopdata=" + dateText(today.addDays(-1), format()).toLatin1() + "\n",
                                         megabytes * 1024 * 1024));
}

// Notes when the first rewrite's rename has put the new file in place.
struct FirstWriteOps : FileOps {
    std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
    double firstWriteMs = -1;
    bool rename(const QByteArray &from, const QByteArray &to) override
    {
        const bool done = FileOps::rename(from, to);
        if (done && firstWriteMs < 0)
            firstWriteMs = msSince(begin);
        return done;
    }
};

struct FixedTicks : TickSource {
    std::uint64_t ms = 1000;
    std::uint64_t nowMs() const override { return ms; }
};
struct FixedDay : DayClock {
    QDate today() const override { return lastMillionDay(); }
};

void report(const char *what, double ms, long long heapHeld, long long size, long long days)
{
    std::printf("%-22s %9.1f ms  file %6.1f MiB  held beyond the file %6.1f MiB (%5.1f B/day)  "
                "RSS %6.1f MiB  PSS %6.1f MiB  peak RSS %6.1f MiB\n",
                what, ms, double(size) / 1048576.0, double(heapHeld - size) / 1048576.0,
                days > 0 ? double(heapHeld - size) / double(days) : 0.0, double(statusKib("VmRSS")) / 1024.0,
                double(pssKib()) / 1024.0, double(statusKib("VmHWM")) / 1024.0);
}

// Counts the lines of [data] that hold a day: the divisor of the memory per day.
long long storedDays(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray content = file.readAll();
    const qsizetype data = content.indexOf("[data]\n");
    if (data < 0)
        return 0;
    const qsizetype end = content.indexOf("\n[", data + 6);
    return QByteArrayView(content).sliced(data, (end < 0 ? content.size() : end) - data).count('=');
}

// The parts of a start that are not writes, each timed on its own.
void phases(const QString &path)
{
    const IniStore store(path);
    auto at = std::chrono::steady_clock::now();
    store.document();
    const double read = msSince(at);
    at = std::chrono::steady_clock::now();
    store.readString(QStringLiteral("data"), dateText(lastMillionDay(), format()), QString());
    const double index = msSince(at);
    at = std::chrono::steady_clock::now();
    loadTotals(store, format(), lastMillionDay().year());
    std::printf("read %.1f ms, index of [data] %.1f ms, totals %.1f ms\n", read, index, msSince(at));
}

int start(const QString &path)
{
    const long long days = storedDays(path);
    ::malloc_trim(0);
    const long long heapBefore = heapBytes();
    FixedTicks ticks;
    FixedDay day;
    FirstWriteOps ops;
    TimeKeeping keeping(ticks, day, format(), ops);
    const auto begin = std::chrono::steady_clock::now();
    ops.begin = begin;
    keeping.openDataFile(path);
    const double openMs = msSince(begin);
    ticks.ms += 60000;
    keeping.tick();
    const double ms = msSince(begin);
    if (keeping.dataFileFailed() || keeping.dateFormatFailed()) {
        std::fprintf(stderr, "the start failed\n");
        return 1;
    }
    std::printf("first write on disk %.1f ms, open with totals %.1f ms; total %.6g h\n", ops.firstWriteMs, openMs,
                keeping.figures().totalHours);
    report("start", ms, heapBytes() - heapBefore, fileSize(path), days);
    phases(path);
    return 0;
}

int statistics(const QString &path, bool shared)
{
    const long long days = storedDays(path);
    FixedTicks ticks;
    FixedDay day;
    TimeKeeping keeping(ticks, day, format());
    if (shared) {
        keeping.openDataFile(path);
        keeping.tick();
    }
    ::malloc_trim(0);
    const long long heapBefore = heapBytes();
    const long rssBefore = statusKib("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5";
    const auto begin = std::chrono::steady_clock::now();
    double ms = 0;
    long long viewBytes = 0;
    {
        StatisticsGridModel model;
        if (shared)
            model.setStatistics(BuildStatistics(*keeping.dataFile(), format(), CellFormat::Hours, day.today().year()));
        else
            model.setStatistics(BuildStatistics(path, format(), CellFormat::Hours, day.today().year()));
        for (int row = 0; row < 33; ++row)
            for (int column = 0; column < 12; ++column)
                model.data(model.index(row, column));
        ms = msSince(begin);
        viewBytes = heapBytes() - heapBefore;
        std::printf("days %d, held by the view %.1f MiB\n", model.statistics().dayCount(),
                    double(viewBytes) / 1048576.0);
    }
    const double peak = double(statusKib("VmHWM") - rssBefore) / 1024.0;
    std::printf("%-22s %9.1f ms  peak growth %6.1f MiB  kept after the view is gone %6.2f MiB (heap), RSS growth "
                "%6.2f MiB (file %lld days)\n",
                shared ? "statistics, shared" : "statistics, from path", ms, peak,
                double(heapBytes() - heapBefore) / 1048576.0, double(statusKib("VmRSS") - rssBefore) / 1024.0, days);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || (argc != 3 && std::string(argv[1]) != "make-colliding")) {
        std::fprintf(stderr,
                     "usage: %s make-million|make-extra|start|statistics|statistics-shared PATH\n"
                     "       %s make-colliding PATH MB\n",
                     argv[0], argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (mode == "make-colliding")
        return makeColliding(path, argc > 3 ? std::atoi(argv[3]) : 2), 0;
    if (mode == "make-million")
        return makeMillion(path), 0;
    if (mode == "make-extra")
        return makeExtra(path), 0;
    if (mode == "start")
        return start(path);
    if (mode == "statistics")
        return statistics(path, false);
    if (mode == "statistics-shared")
        return statistics(path, true);
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
