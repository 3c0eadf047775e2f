#!/usr/bin/env bash
# Builds and runs the benchmark suite; arguments go to Google Benchmark,
# e.g. --benchmark_filter=LoadTotals. Ends with each straightforward
# approach's time over ours.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOROLAN_BUILD_BENCH=ON >/dev/null
cmake --build build-bench --target horolan_bench -j "${JOBS:-2}"
exec build-bench/bench/horolan_bench "$@"
