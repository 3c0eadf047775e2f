#!/usr/bin/env bash
# Builds and runs the benchmark suite; arguments go to Google Benchmark,
# e.g. --benchmark_filter=LoadTotals. Ends with each straightforward
# approach's time over ours.
#
# Environment: BUILD=folder builds there instead of build-bench.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
. bench/session.sh
bench_targets horolan_bench
exec "$BUILD_DIR"/bench/horolan_bench "$@"
