#!/usr/bin/env bash
# horolan-report from process start to exit, on data files of 30 years and of
# a million days: the median of N runs of each command (default 15), with
# hyperfine when it is installed, else a loop timed with date +%s%N.
#
#   scripts/report-speed.sh [RUNS]
#
# Environment: BUILD=folder uses an existing build instead of build-bench.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-${RUNS:-15}}
if [ -n "${BUILD:-}" ]; then
  build=$BUILD
else
  build=build-bench
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target horolan-report -j "${JOBS:-2}" >/dev/null
report=$(realpath "$build/app/horolan-report")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Files as a German locale writes them, one day in four without an entry:
# 30 years up to today, and a million days from 2 January 2003 on.
python3 - "$work" <<'PY'
import datetime, random, sys
random.seed(2026)
today = datetime.date.today()
for name, days, start in (("30y.ini", 30 * 365 + 7, today - datetime.timedelta(days=30 * 365 + 6)),
                          ("1m.ini", 1_000_000, datetime.date(2003, 1, 2))):
    stop = start + datetime.timedelta(days=days - 1)
    fmt = lambda d: "%02d.%02d.%04d" % (d.day, d.month, d.year)
    lines = ["[init]", "startdata=" + fmt(start), "stopdata=" + fmt(stop), "refresh=0", "[data]"]
    d = start
    for _ in range(days):
        if random.random() < 0.75:
            lines.append("%s=%s" % (fmt(d), ("%.3f" % random.uniform(0.01, 12)).rstrip("0").rstrip(".").replace(".", ",")))
        d += datetime.timedelta(days=1)
    with open("%s/%s" % (sys.argv[1], name), "w") as f:
        f.write("\n".join(lines) + "\n")
PY

export LC_ALL=C.UTF-8
opts=(--date-format dd.MM.yyyy --decimal ,)
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
time_ms() { # label command...
  local label=$1 ms
  shift
  "$@" >/dev/null # warms the page cache
  if command -v hyperfine >/dev/null; then
    ms=$(hyperfine -N -r "$runs" --export-json "$work/h.json" "$(printf '%q ' "$@")" >/dev/null &&
         python3 -c 'import json,sys; print(round(json.load(open(sys.argv[1]))["results"][0]["median"]*1000, 2))' "$work/h.json")
  else
    ms=$(for ((i = 0; i < runs; i++)); do
      t0=$(date +%s%N); "$@" >/dev/null; t1=$(date +%s%N)
      awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.2f\n", ns / 1e6 }'
    done | median)
  fi
  printf '%-34s %8s ms\n' "$label" "$ms"
}

echo "horolan-report, median of $runs runs, process start to exit ($(command -v hyperfine >/dev/null && echo hyperfine || echo 'date +%s%N loop'))"
for file in 30y 1m; do
  size=$(du -h "$work/$file.ini" | cut -f1)
  time_ms "$file ($size): summary and months" "$report" "${opts[@]}" "$work/$file.ini"
  time_ms "$file ($size): CSV of every day" "$report" "${opts[@]}" --csv "$work/$file.ini"
  time_ms "$file ($size): JSON of every day" "$report" "${opts[@]}" --json "$work/$file.ini"
  time_ms "$file ($size): SVG of the months" "$report" "${opts[@]}" --svg "$work/chart.svg" "$work/$file.ini"
done
time_ms "--version (process floor)" "$report" --version
