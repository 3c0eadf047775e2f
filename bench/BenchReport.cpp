/*
 * Collects the time per iteration of each benchmark as it is reported, then prints up to two
 * comparison tables after the library's own output. ReportRuns() fills nsPerIteration_ and order_;
 * Finalize() splits the stored names to find partners, so it has to come after the runs it
 * compares. A name without an "ours" partner appears in neither table.
 */
#include "BenchReport.h"

#include <algorithm>
#include <cstdio>

namespace horolan::bench {

namespace {

struct Name {
    std::string group, approach, arg;
};

// "<case>/<approach>/<arg>", then the library's own suffixes such as "iterations:1".
Name split(const std::string &name)
{
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const auto slash = name.find('/', from);
        // At the last part slash is npos; the huge count that results is cut to the end of the
        // string.
        parts.push_back(name.substr(from, slash - from));
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
    // The empty approach keeps such a name out of both tables.
    if (parts.size() < 3)
        return {name, "", ""};
    return {parts[0], parts[1], parts[2]};
}

} // namespace

std::string benchName(const char *caseAndApproach, int years)
{
    // Appended piecewise: GCC 12 warns falsely on operator+ of a literal here.
    std::string name(caseAndApproach);
    name += '/';
    name += std::to_string(years);
    name += 'y';
    return name;
}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        if (run.error_occurred || run.run_type != Run::RT_Iteration)
            continue;
        // Manual-time benchmarks report their own per-iteration figure.
        const double ns = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond)
                          / benchmark::GetTimeUnitMultiplier(run.time_unit);
        const std::string name = run.benchmark_name();
        // A repeated name keeps its first place in the tables but takes the latest time.
        if (!nsPerIteration_.count(name))
            order_.push_back(name);
        // Held in nanoseconds whatever unit the benchmark prints in: 2.5 ms is stored as 2500000.
        nsPerIteration_[name] = ns;
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    const auto oursOf = [this](const Name &n) -> double {
        for (const auto &[name, ns] : nsPerIteration_) {
            // Only the first three parts count, so "LoadTotals/reparse/30y/iterations:1" finds
            // "LoadTotals/ours/30y".
            const Name o = split(name);
            if (o.group == n.group && o.approach == "ours" && o.arg == n.arg)
                return ns;
        }
        // Zero stands for no partner; both loops skip it before dividing.
        return 0;
    };
    std::printf("\n%-44s %14s %14s %10s\n", "straightforward approach / ours", "theirs", "ours", "ratio");
    for (const std::string &name : order_) {
        const Name n = split(name);
        if (n.approach.empty() || n.approach == "ours" || n.approach.rfind("without-", 0) == 0)
            continue;
        const double ours = oursOf(n);
        if (ours <= 0)
            continue;
        const double theirs = nsPerIteration_[name];
        std::printf("%-44s %11.3f ms %11.4f ms %9.1fx\n", (n.group + "/" + n.approach + "/" + n.arg).c_str(),
                    theirs / 1e6, ours / 1e6, theirs / ours);
    }
    bool header = false;
    for (const std::string &name : order_) {
        const Name n = split(name);
        if (n.approach.rfind("without-", 0) != 0)
            continue;
        const double ours = oursOf(n);
        if (ours <= 0)
            continue;
        if (!header) {
            std::printf("\n%-44s %14s %14s %10s\n", "share of ours spent in the part left out", "ours", "without",
                        "share");
            header = true;
        }
        const double without = nsPerIteration_[name];
        // substr(8) drops "without-". With 4 ms for ours and 1 ms without the part, the share is
        // 75%; it turns negative if the reduced variant took longer.
        std::printf("%-44s %11.4f ms %11.4f ms %9.0f%%\n", (n.group + "/" + n.approach.substr(8) + "/" + n.arg).c_str(),
                    ours / 1e6, without / 1e6, 100.0 * (ours - without) / ours);
    }
    std::fflush(stdout);
}

} // namespace horolan::bench
