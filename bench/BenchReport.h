#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace horolan::bench {

// "<case>/<approach>/<years>y", the name the ratio table pairs by.
std::string benchName(const char *caseAndApproach, int years);

// The console report plus, at the end, each straightforward approach's time
// over ours: benchmarks named "<case>/ours/<arg>" and "<case>/<other>/<arg>"
// are paired by case and argument. An approach named "without-<part>" is ours
// less that part: it gives the part's share of ours instead.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    std::map<std::string, double> nsPerIteration_;
    std::vector<std::string> order_;
};

} // namespace horolan::bench
