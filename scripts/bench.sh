#!/usr/bin/env bash
# Builds and runs the benchmark suite; arguments go to Google Benchmark,
# e.g. --benchmark_filter=LoadTotals. Ends with each straightforward
# approach's time over ours, then the look's own figures.
#
# Environment: BUILD=folder builds there instead of build-bench.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
. bench/session.sh
bench_targets horolan_bench horolan_look_bench
"$BUILD_DIR"/bench/horolan_bench "$@"
# The label-buttons' fade and the skin switch, on the offscreen platform.
exec "$BUILD_DIR"/bench/horolan_look_bench "$@"
