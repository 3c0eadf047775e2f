#!/usr/bin/env bash
# Builds and runs the benchmark suite; arguments go to Google Benchmark,
# e.g. --benchmark_filter=LoadTotals. Ends with each straightforward
# approach's time over ours, then the look's own figures.
#
# Environment: BUILD=folder builds there instead of build-bench.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
build=${BUILD:-build-bench}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake -S . -B "$build" -DHOROLAN_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target horolan_bench horolan_look_bench -j "${JOBS:-2}"
"$build"/bench/horolan_bench "$@"
# The label-buttons' fade and the skin switch, on the offscreen platform.
exec "$build"/bench/horolan_look_bench "$@"
