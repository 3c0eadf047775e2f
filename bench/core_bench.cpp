// What the counting core costs on data files of decades, beside the
// straightforward approach of parsing the whole file again for every key.
#include "BenchData.h"
#include "BenchReport.h"
#include "Reparse.h"

#include "timekeeping/FileOps.h"
#include "timekeeping/IniDocument.h"
#include "timekeeping/IniStore.h"
#include "timekeeping/PeriodTotals.h"
#include "timekeeping/TimeKeeping.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <unistd.h>

using namespace horolan;
using namespace horolan::bench;

namespace {

const int Years[] = {1, 10, 30, 100};

QString middleKey(int years)
{
    const QDate first = firstDayOf(years);
    return dateText(first.addDays(first.daysTo(lastDay()) / 2), benchFormat());
}

void ReadKeyOurs(benchmark::State &state, int years)
{
    const IniStore store(DataFiles::instance().years(years));
    const QString key = middleKey(years);
    store.document();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.readString("data", key, "0"));
}

void ReadKeyReparse(benchmark::State &state, int years)
{
    const QString path = DataFiles::instance().years(years);
    const QString key = middleKey(years);
    for (auto _ : state)
        benchmark::DoNotOptimize(reparseRead(path, "data", key, "0"));
}

// Today's key, as the tick writes it: the file keeps its size.
void WriteKeyOurs(benchmark::State &state, int years)
{
    IniStore store(DataFiles::instance().copyOf(years, QStringLiteral("write-ours.ini")));
    const QString key = dateText(lastDay(), benchFormat());
    int n = 0;
    for (auto _ : state)
        store.writeString("data", key, (++n & 1) ? QStringLiteral("1,25") : QStringLiteral("1,5"));
}

void WriteKeyReparse(benchmark::State &state, int years)
{
    const QString path = DataFiles::instance().copyOf(years, QStringLiteral("write-reparse.ini"));
    const QString key = dateText(lastDay(), benchFormat());
    int n = 0;
    for (auto _ : state)
        reparseWrite(path, "data", key, (++n & 1) ? QStringLiteral("1,25") : QStringLiteral("1,5"));
}

// The load on a fresh store: the parse of the file is included.
void LoadTotalsOurs(benchmark::State &state, int years)
{
    const QString path = DataFiles::instance().years(years);
    for (auto _ : state) {
        const IniStore store(path);
        benchmark::DoNotOptimize(loadTotals(store, benchFormat(), lastDay().year()));
    }
}

// As the start-up runs it: the store has just written "stopdata", so the file
// is parsed already.
void LoadTotalsAtStart(benchmark::State &state, int years)
{
    const IniStore store(DataFiles::instance().years(years));
    store.document();
    for (auto _ : state)
        benchmark::DoNotOptimize(loadTotals(store, benchFormat(), lastDay().year()));
}

void LoadTotalsRange(benchmark::State &state, QDate start)
{
    const QString path = DataFiles::instance().pathologicalRange();
    {
        IniStore store(path);
        store.writeString("init", "startdata", dateText(start, benchFormat()));
    }
    for (auto _ : state) {
        const IniStore store(path);
        benchmark::DoNotOptimize(loadTotals(store, benchFormat(), lastDay().year()));
    }
}

// Passes every call through and counts the rewrites and the syncs.
class CountingOps : public FileOps {
public:
    explicit CountingOps(bool sync) : sync_(sync) {}
    int createTemp(QByteArray &pathTemplate) override
    {
        ++rewrites;
        return FileOps::createTemp(pathTemplate);
    }
    bool sync(int fd) override
    {
        ++syncs;
        return sync_ ? FileOps::sync(fd) : true;
    }
    void syncDirectory(const QByteArray &dir) override
    {
        ++syncs;
        if (sync_)
            FileOps::syncDirectory(dir);
    }
    long rewrites = 0;
    long syncs = 0;

private:
    bool sync_;
};

struct FixedTicks : TickSource {
    std::uint64_t ms = 1000;
    std::uint64_t nowMs() const override { return ms; }
};
struct FixedDay : DayClock {
    QDate today() const override { return lastDay(); }
};

// A steady tick (no change of day) on a file of the given years. Without the
// syncs the same tick shows what the fsync costs.
void Tick(benchmark::State &state, int years, bool sync)
{
    const QString path = DataFiles::instance().copyOf(years, QStringLiteral("tick.ini"));
    FixedTicks ticks;
    FixedDay day;
    CountingOps ops(sync);
    TimeKeeping keeping(ticks, day, benchFormat(), ops);
    keeping.openDataFile(path); // the program's store has parsed the file at start-up
    keeping.markTodayCurrent();
    ops.rewrites = ops.syncs = 0;
    for (auto _ : state) {
        ticks.ms += 60000;
        keeping.tick();
        benchmark::DoNotOptimize(keeping.figures());
    }
    state.counters["rewrites/tick"] = benchmark::Counter(double(ops.rewrites) / double(state.iterations()));
    state.counters["fsyncs/tick"] = benchmark::Counter(double(ops.syncs) / double(state.iterations()));
}

// The index of a file's names: ordinary names, each its own, and names that
// only a fold of bit 5 would not tell apart, in files of the same size.
void IndexNames(benchmark::State &state, bool colliding, int megabytes)
{
    const qsizetype size = qsizetype(megabytes) * 1024 * 1024;
    QByteArray content;
    if (colliding) {
        content = collidingNamesFile("startdata=01.01.2020\nstopdata=15.03.2026\n", size);
    } else {
        // As many lines, each of a name of its own.
        content = "[init]\nstartdata=01.01.2020\nstopdata=15.03.2026\n[data]\n";
        for (std::uint32_t n = 0; content.size() < size; ++n)
            content += "k" + QByteArray::number(n).rightJustified(24, '0') + "=0.5\n";
    }
    for (auto _ : state) {
        const IniDocument document = IniDocument::parse(content);
        benchmark::DoNotOptimize(document.keyCount(QStringLiteral("init")) + document.keyCount(QStringLiteral("data")));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * size);
}

void registerAll()
{
    using benchmark::RegisterBenchmark;
    for (int y : Years) {
        RegisterBenchmark(benchName("ReadKey/ours", y).c_str(), ReadKeyOurs, y);
        RegisterBenchmark(benchName("ReadKey/reparse", y).c_str(), ReadKeyReparse, y)->Unit(benchmark::kMicrosecond);
    }
    for (int y : Years) {
        RegisterBenchmark(benchName("WriteKey/ours", y).c_str(), WriteKeyOurs, y)->Unit(benchmark::kMicrosecond);
        RegisterBenchmark(benchName("WriteKey/reparse", y).c_str(), WriteKeyReparse, y)->Unit(benchmark::kMicrosecond);
    }
    for (int y : Years) {
        RegisterBenchmark(benchName("LoadTotals/ours", y).c_str(), LoadTotalsOurs, y)->Unit(benchmark::kMillisecond);
        RegisterBenchmark(benchName("LoadTotalsAtStart/ours", y).c_str(), LoadTotalsAtStart, y)
            ->Unit(benchmark::kMillisecond);
        RegisterBenchmark(benchName("LoadTotals/reparse", y).c_str(), reparseWalk, y)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    }
    // 1 January 2003 is the missing-date marker, so that range ends at once;
    // the day after it gives the longest walk the calendar allows.
    RegisterBenchmark("LoadTotalsRange/ours/from-2003-01-01", LoadTotalsRange, QDate(2003, 1, 1))
        ->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("LoadTotalsRange/ours/from-2003-01-02", LoadTotalsRange, QDate(2003, 1, 2))
        ->Unit(benchmark::kMicrosecond);
    for (const int megabytes : {2, 20}) {
        const std::string size = "/" + std::to_string(megabytes) + "MB";
        RegisterBenchmark(("IndexNames/distinct" + size).c_str(), IndexNames, false, megabytes)
            ->Unit(benchmark::kMillisecond);
        RegisterBenchmark(("IndexNames/bit5-alike" + size).c_str(), IndexNames, true, megabytes)
            ->Unit(benchmark::kMillisecond);
    }
    for (int y : Years) {
        RegisterBenchmark(benchName("Tick/ours", y).c_str(), Tick, y, true)->Unit(benchmark::kMicrosecond);
        RegisterBenchmark(benchName("Tick/without-fsync", y).c_str(), Tick, y, false)->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

void registerStatisticsBenchmarks();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerAll();
    registerStatisticsBenchmarks();
    RatioReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                   : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
