#!/usr/bin/env bash
# The data file's cost on large files, each step in a process of its own:
# a million days (start: open + totals + first tick; the statistics build from
# the path and over the open file), a 100 MB file with 4.5 million lines of
# another tool and 20 MB of names that only a fold of bit 5 would not tell
# apart (start and "Load File"). Prints time, memory held, peak RSS.
#
# Environment: BUILD=folder builds there instead of build-bench.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
. bench/session.sh
bench_targets horolan_store_cost >/dev/null
cost=$BUILD_DIR/bench/horolan_store_cost
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cost" make-million "$work/million.ini"
"$cost" make-extra "$work/extra.ini"
echo "== a million days ($(stat -c %s "$work/million.ini") bytes)"
cp "$work/million.ini" "$work/start.ini"; cat "$work/start.ini" >/dev/null
"$cost" start "$work/start.ini"
"$cost" statistics "$work/million.ini"
cp "$work/million.ini" "$work/shared.ini"
"$cost" statistics-shared "$work/shared.ini"
echo "== 4.5 million lines of another tool ($(stat -c %s "$work/extra.ini") bytes)"
cp "$work/extra.ini" "$work/start.ini"; cat "$work/start.ini" >/dev/null
"$cost" start "$work/start.ini"
"$cost" statistics "$work/extra.ini"
"$cost" make-colliding "$work/colliding.ini" 20
echo "== names alike but for bit 5 ($(stat -c %s "$work/colliding.ini") bytes)"
cp "$work/colliding.ini" "$work/start.ini"; cat "$work/start.ini" >/dev/null
"$cost" start "$work/start.ini"
"$cost" statistics "$work/colliding.ini"
