// What the statistics window's build costs, up to a model the view can show.
#include "BenchData.h"
#include "BenchReport.h"
#include "ProcStatus.h"
#include "Reparse.h"

#include "statistics/StatisticsBuilder.h"
#include "statistics/StatisticsGridModel.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <malloc.h>
#include <string>

using namespace horolan;
using namespace horolan::bench;

namespace {

// Lets VmHWM measure one build's peak from here on. Freed heap pages of the
// benchmarks before stay resident and would hide the build's own growth, so
// they go back to the kernel first.
void resetPeak()
{
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BuildOurs(benchmark::State &state, int years)
{
    const QString path = DataFiles::instance().years(years);
    StatisticsGridModel model;
    for (auto _ : state) {
        model.setStatistics(BuildStatistics(path, benchFormat(), CellFormat::Hours, lastDay().year()));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["columns"] = double(model.columnCount());
}

void BuildRange(benchmark::State &state, QDate start)
{
    const QString path = DataFiles::instance().pathologicalRange();
    {
        IniStore store(path);
        store.writeString("init", "startdata", dateText(start, benchFormat()));
    }
    long peak = 0;
    int columns = 0;
    for (auto _ : state) {
        resetPeak();
        const long before = statusKib("VmRSS");
        {
            StatisticsGridModel model;
            model.setStatistics(BuildStatistics(path, benchFormat(), CellFormat::Hours, lastDay().year()));
            columns = model.columnCount();
            // What the view asks for first: the header and the cells of the opening screen.
            for (int column = 0; column < 12; ++column)
                benchmark::DoNotOptimize(model.headerData(column, Qt::Horizontal));
            for (int row = 0; row < 33; ++row)
                for (int column = 0; column < 12; ++column)
                    benchmark::DoNotOptimize(model.data(model.index(row, column)));
        }
        peak = std::max(peak, statusKib("VmHWM") - before);
    }
    state.counters["peak_MiB"] = double(peak) / 1024.0;
    state.counters["columns"] = double(columns);
}

} // namespace

void registerStatisticsBenchmarks()
{
    using benchmark::RegisterBenchmark;
    for (int y : {1, 10, 30, 100}) {
        RegisterBenchmark(benchName("BuildStatistics/ours", y).c_str(), BuildOurs, y)->Unit(benchmark::kMillisecond);
        RegisterBenchmark(benchName("BuildStatistics/reparse", y).c_str(), reparseWalk, y)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    }
    RegisterBenchmark("BuildStatisticsRange/ours/from-2003-01-01", BuildRange, QDate(2003, 1, 1))
        ->Unit(benchmark::kMillisecond);
    RegisterBenchmark("BuildStatisticsRange/ours/from-2003-01-02", BuildRange, QDate(2003, 1, 2))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
}
