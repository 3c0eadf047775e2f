#!/usr/bin/env bash
# Start-up latency: Horolan from exec to its first tick's write of the data
# file, beside the floor program from exec to its tray icon being shown.
# Runs alternate in one private desktop session; medians and their ratio.
#
#   scripts/startup-latency.sh [RUNS]      default 9
#
# Environment: YEARS=N seeds the data file before every run (default 30),
# BUILD=folder uses an existing build instead of build-bench.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-${RUNS:-9}}
YEARS=${YEARS:-30}
. bench/session.sh
bench_build
STARTWATCH_BIN=$(realpath "$STARTWATCH_BIN")
trap session_end EXIT
session_start

# The first tick writes today's entry, which creates section [data] in a new
# file; a seeded file has it already, so the tick is told by today's key.
today_key=$(date +%m/%d/%y)=
horolan_once() {
  rm -f "$DATA_FILE"
  if [ "$YEARS" -gt 0 ]; then
    seed_data_file
    sed -i "\\|^$today_key|d" "$DATA_FILE"
  fi
  (cd "$WORK/horolan" && "$STARTWATCH_BIN" "$DATA_FILE" "$today_key" 30 ./horolan hide)
}
floor_once() {
  rm -f "$WORK/floor/shown"
  (cd "$WORK/floor" && "$STARTWATCH_BIN" "$WORK/floor/shown" shown 30 ./horolan_floor --shown-file "$WORK/floor/shown")
}

# One unmeasured run each warms the page cache and the X server.
horolan_once >/dev/null
floor_once >/dev/null
h=() f=()
for ((i = 0; i < runs; i++)); do
  h+=("$(horolan_once)")
  f+=("$(floor_once)")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
hm=$(median "${h[@]}")
fm=$(median "${f[@]}")
echo "Runs: $runs each, alternating; Horolan data file: $YEARS years"
echo "Horolan exec -> first tick written (ms): ${h[*]}"
echo "floor   exec -> tray icon shown   (ms): ${f[*]}"
awk -v h="$hm" -v f="$fm" 'BEGIN { printf "median: Horolan %.1f ms, floor %.1f ms, ratio %.2f\n", h, f, h / f }'
