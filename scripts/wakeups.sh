#!/usr/bin/env bash
# How often Horolan wakes up, beside the floor (a minimal Qt tray program
# whose label changes every second), both in one private desktop session:
# first hidden in the tray, then with the main window (and the floor's
# window) shown.
#
#   scripts/wakeups.sh [SECONDS]      default 120 for each of the two phases
#
# Context switches are those of all threads of a process (voluntary +
# involuntary, /proc/PID/task/*/status). perf's scheduler tracepoint splits
# the voluntary ones: a wake-up is the end of a sleep that waited for an event
# (a timer, a socket), a disk wait is a thread waiting inside a write it made
# (the data file's fsync and rename, all within one tick). Timer expiries are
# the poll and ppoll calls that returned on their timeout. perf only counts,
# it does not stop the process the way strace would; without perf (or its
# tracepoints) those columns read "n/a". CPU is the time on the CPU of all
# threads (/proc/PID/task/*/schedstat).
#
# Environment: YEARS=N seeds Horolan's data file with N years of days (default 30),
# SETTLE=S seconds left to each phase's start before measuring (default 10),
# THREADS=1 also lists the wake-ups of each thread,
# INIT_KEYS="key=value ..." adds those options to the data file's [init] (daily_limit_minutes=480),
# BUILD=folder uses an existing build instead of build-bench.
set -euo pipefail
cd "$(dirname "$0")/.."
duration=${1:-${DURATION:-120}}
. bench/session.sh
session_begin

switches() { # all threads of a process
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '$1 == "voluntary_ctxt_switches:" || $1 == "nonvoluntary_ctxt_switches:" { s += $2 } END { print s + 0 }'
}
cpu_ms() { # time on the CPU of all threads, in ms
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.3f", s / 1e6 }'
}
per_thread() { # "comm switches" of each thread
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s\n' "$(cat "$task/comm")" \
      "$(awk '$1 ~ /ctxt_switches:$/ { s += $2 } END { print s + 0 }' "$task/status")"
  done 2>/dev/null
}
perf_ok() {
  command -v perf >/dev/null &&
    perf stat -e syscalls:sys_exit_poll --filter 'ret == 0' -- true >/dev/null 2>&1
}
counts_start() { # pid outfile: counts until $duration has passed
  perf stat -x, -e sched:sched_switch --filter 'prev_state == 1' -e sched:sched_switch --filter 'prev_state == 2' \
    -e syscalls:sys_exit_poll --filter 'ret == 0' -e syscalls:sys_exit_ppoll --filter 'ret == 0' \
    -p "$1" -o "$2" -- sleep "$duration" >/dev/null 2>&1 &
  PERF_PIDS+=($!)
}
count_of() { # outfile, index of the event line: 1 wake-ups, 2 disk waits, 3+4 timer expiries
  [ -s "$1" ] || { echo ""; return; }
  grep -E '^[0-9<]' "$1" | awk -F, -v which="$2" '
    { n++; v = ($1 ~ /^[0-9]+$/) ? $1 : 0 }
    which == 1 && n == 1 || which == 2 && n == 2 || which == 3 && n >= 3 { s += v }
    END { print s + 0 }'
}
use_perf=0
perf_ok && use_perf=1

# Measures both programs for $duration seconds; sets the figures per minute.
measure() { # phase name, horolan pid, floor pid
  local phase=$1 h=$2 f=$3 h0 f0 h1 f1
  PERF_PIDS=()
  if [ "$use_perf" = 1 ]; then
    counts_start "$h" "$WORK/perf-$phase-horolan"
    counts_start "$f" "$WORK/perf-$phase-floor"
  fi
  [ "${THREADS:-0}" = 1 ] && per_thread "$h" >"$WORK/threads0-$phase-horolan" && per_thread "$f" >"$WORK/threads0-$phase-floor"
  h0=$(switches "$h"); f0=$(switches "$f")
  local hc0 fc0
  hc0=$(cpu_ms "$h"); fc0=$(cpu_ms "$f")
  sleep "$duration"
  h1=$(switches "$h"); f1=$(switches "$f")
  printf -v "${phase}_h_cpu" %s "$(awk -v a="$hc0" -v b="$(cpu_ms "$h")" 'BEGIN { print b - a }')"
  printf -v "${phase}_f_cpu" %s "$(awk -v a="$fc0" -v b="$(cpu_ms "$f")" 'BEGIN { print b - a }')"
  [ "${THREADS:-0}" = 1 ] && per_thread "$h" >"$WORK/threads1-$phase-horolan" && per_thread "$f" >"$WORK/threads1-$phase-floor"
  local pid
  for pid in "${PERF_PIDS[@]}"; do wait "$pid" || true; done
  for pid in "$h" "$f"; do
    kill -0 "$pid" 2>/dev/null || { echo "a program ended during the $phase phase; see $WORK/*.log" >&2; exit 1; }
  done
  printf -v "${phase}_h_cs" %s $((h1 - h0))
  printf -v "${phase}_f_cs" %s $((f1 - f0))
  local program file
  for program in h:horolan f:floor; do
    file=$WORK/perf-$phase-${program#*:}
    printf -v "${phase}_${program%%:*}_wake" %s "$(count_of "$file" 1)"
    printf -v "${phase}_${program%%:*}_disk" %s "$(count_of "$file" 2)"
    printf -v "${phase}_${program%%:*}_exp" %s "$(count_of "$file" 3)"
  done
}

start_floor() {
  (cd "$WORK/floor" && exec ./horolan_floor "$@") >>"$WORK/floor.log" 2>&1 &
  floor_pid=$!
  SESSION_PIDS=("$floor_pid" "${SESSION_PIDS[@]}")
}

(cd "$WORK/horolan" && exec ./horolan hide) >"$WORK/horolan.log" 2>&1 &
horolan_pid=$!
SESSION_PIDS=("$horolan_pid" "${SESSION_PIDS[@]}")
start_floor
sleep "$SETTLE"
measure hidden "$horolan_pid" "$floor_pid"

# Shown: a second start brings the first one's main window up, and the
# floor is started again with its window shown.
(cd "$WORK/horolan" && ./horolan) >>"$WORK/horolan.log" 2>&1 || true
wait_for 15 xdotool search --onlyvisible --pid "$horolan_pid" --name '^Horolan$' ||
  { echo "the main window did not show" >&2; exit 1; }
kill "$floor_pid"
wait "$floor_pid" 2>/dev/null || true
start_floor --show
wait_for 15 xdotool search --onlyvisible --pid "$floor_pid" --name '^floor$' ||
  { echo "the floor's window did not show" >&2; exit 1; }
sleep "$SETTLE"
measure shown "$horolan_pid" "$floor_pid"

row() { # label, horolan, floor, limit
  awk -v d="$duration" -v label="$1" -v h="$2" -v f="$3" -v limit="${4:-}" '
    function rate(n) { return n == "" ? "n/a" : sprintf("%.1f", n * 60 / d) }
    BEGIN {
      holds = limit == "" || h == "" ? "" : (h * 60 / d <= limit ? "yes" : "NO")
      printf "%-38s %9s %9s %7s %6s\n", label, rate(h), rate(f), limit, holds
    }'
}
echo "Two phases of $duration s each, default options, data file of $YEARS years"
echo
printf '%-38s %9s %9s %7s %6s\n' "per minute" Horolan floor limit holds
for phase in hidden shown; do
  limit=2
  [ $phase = shown ] && limit=70
  for what in wake:wake-ups exp:"timer expiries" disk:"disk waits (inside a tick)" cs:"context switches, all" \
              cpu:"CPU ms"; do
    h=${phase}_h_${what%%:*} f=${phase}_f_${what%%:*}
    row "$phase: ${what#*:}" "${!h}" "${!f}" "$([ "${what%%:*}" = wake ] && echo $limit)"
  done
done
if [ "${THREADS:-0}" = 1 ]; then
  for phase in hidden shown; do
    for program in horolan floor; do
      echo
      echo "$phase, $program: wake-ups of each thread"
      awk 'NR == FNR { before[$1] += $2; next } { after[$1] += $2 } END { for (t in after) printf "  %-20s %d\n", t, after[t] - before[t] }' \
        "$WORK/threads0-$phase-$program" "$WORK/threads1-$phase-$program"
    done
  done
fi
