#!/usr/bin/env bash
# What Horolan costs while it idles hidden in the tray, beside the floor: a
# minimal Qt tray program. Both run at once in one private desktop session.
#
#   scripts/resident-cost.sh [SECONDS]     default 120
#
# Environment: YEARS=N seeds Horolan's data file with N years of days (default 30),
# SEED_FILE=path uses that data file instead, HOROLAN_LOCALE=name runs Horolan
# under that locale (the one the seed's dates are written in),
# SETTLE=S seconds left to the start-up before measuring (default 10),
# INIT_KEYS="key=value ..." adds those options to the data file's [init] (count_presence=1),
# BUILD=folder uses an existing build instead of build-bench,
# IDLE_COMPOSITOR=path runs Horolan on a Wayland desktop other than GNOME whose
# compositor is the tests' idle-compositor (build/tests/desktop/idle-compositor),
# SESSION_BUS=1 gives both programs a session bus of the session's own, and
# SNI_WATCHER=path also the tests' stand-in StatusNotifierWatcher on it
# (build/tests/desktop/sni-watcher): the tray icon over D-Bus.
set -euo pipefail
cd "$(dirname "$0")/.."
duration=${1:-${DURATION:-120}}
. bench/session.sh
session_begin

if [ -n "${SESSION_BUS:-}${SNI_WATCHER:-}" ]; then
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$WORK/bus" >"$WORK/bus.log" 2>&1 &
  SESSION_PIDS+=($!)
  wait_for 10 test -S "$WORK/bus" || { echo "the session bus did not start" >&2; exit 1; }
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/bus
fi
if [ -n "${SNI_WATCHER:-}" ]; then
  # Its stdin held open by this script: it ends with it.
  mkfifo "$WORK/watcher-in"
  "$SNI_WATCHER" <"$WORK/watcher-in" >"$WORK/watcher.log" 2>&1 &
  SESSION_PIDS+=($!)
  exec 6>"$WORK/watcher-in"
  wait_for 10 grep -q ready "$WORK/watcher.log" || { echo "the watcher did not start" >&2; exit 1; }
fi

wayland=()
if [ -n "${IDLE_COMPOSITOR:-}" ]; then
  # Its stdin held open by this script: it ends with it.
  mkfifo "$WORK/cues"
  WAYLAND_DISPLAY=wayland-bench "$IDLE_COMPOSITOR" <"$WORK/cues" >"$WORK/compositor.log" 2>&1 &
  SESSION_PIDS+=($!)
  exec 5>"$WORK/cues"
  wait_for 10 grep -q ready "$WORK/compositor.log" || { echo "the compositor did not start" >&2; exit 1; }
  wayland=(WAYLAND_DISPLAY=wayland-bench XDG_CURRENT_DESKTOP=KDE)
fi
(cd "$WORK/horolan" && LC_ALL=${HOROLAN_LOCALE:-$LC_ALL} exec env "${wayland[@]}" ./horolan hide) >"$WORK/horolan.log" 2>&1 &
horolan_pid=$!
SESSION_PIDS=("$horolan_pid" "${SESSION_PIDS[@]}")
(cd "$WORK/floor" && exec ./horolan_floor) >"$WORK/floor.log" 2>&1 &
floor_pid=$!
SESSION_PIDS=("$floor_pid" "${SESSION_PIDS[@]}")

clk=$(getconf CLK_TCK)
stat_ms() { # utime + stime of the whole process, in ms
  awk -v clk="$clk" '{ sub(/^.*\) /, ""); print ($12 + $13) * 1000 / clk }' "/proc/$1/stat"
}
sched_ms() { # time on the CPU of all its threads, in ms (ns resolution)
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.3f", s / 1e6 }'
}
switches() { # context switches of all its threads: its wake-ups
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '$1 ~ /ctxt_switches:$/ { s += $2 } END { print s }'
}
kb() { awk -v key="$2:" '$1 == key { print $2 }' "$1"; }

sleep "$SETTLE"
for pid in "$horolan_pid" "$floor_pid"; do
  kill -0 "$pid" 2>/dev/null || { echo "a program ended during start-up; see $WORK/*.log" >&2; cat "$WORK"/*.log >&2; exit 1; }
done
h_stat0=$(stat_ms "$horolan_pid"); f_stat0=$(stat_ms "$floor_pid")
h_sched0=$(sched_ms "$horolan_pid"); f_sched0=$(sched_ms "$floor_pid")
h_sw0=$(switches "$horolan_pid"); f_sw0=$(switches "$floor_pid")
sleep "$duration"
h_stat1=$(stat_ms "$horolan_pid"); f_stat1=$(stat_ms "$floor_pid")
h_sched1=$(sched_ms "$horolan_pid"); f_sched1=$(sched_ms "$floor_pid")
h_sw1=$(switches "$horolan_pid"); f_sw1=$(switches "$floor_pid")
h_rss=$(kb "/proc/$horolan_pid/status" VmRSS); f_rss=$(kb "/proc/$floor_pid/status" VmRSS)
h_pss=$(kb "/proc/$horolan_pid/smaps_rollup" Pss); f_pss=$(kb "/proc/$floor_pid/smaps_rollup" Pss)
# Unshared memory does not depend on what else maps the same libraries.
uss() { awk '$1 == "Private_Clean:" || $1 == "Private_Dirty:" { s += $2 } END { print s }' "/proc/$1/smaps_rollup"; }
h_uss=$(uss "$horolan_pid"); f_uss=$(uss "$floor_pid")
h_threads=$(ls /proc/$horolan_pid/task | wc -l); f_threads=$(ls /proc/$floor_pid/task | wc -l)
h_data=$(stat -c %s "$DATA_FILE" 2>/dev/null || echo 0)

awk -v d="$duration" -v years="$YEARS" -v data="$h_data" \
    -v hs0="$h_stat0" -v hs1="$h_stat1" -v fs0="$f_stat0" -v fs1="$f_stat1" \
    -v hc0="$h_sched0" -v hc1="$h_sched1" -v fc0="$f_sched0" -v fc1="$f_sched1" \
    -v hr="$h_rss" -v fr="$f_rss" -v hp="$h_pss" -v fp="$f_pss" -v hu="$h_uss" -v fu="$f_uss" -v ht="$h_threads" -v ft="$f_threads" \
    -v hw=$((h_sw1 - h_sw0)) -v fw=$((f_sw1 - f_sw0)) '
function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "n/a" }
BEGIN {
  hstat = (hs1 - hs0) * 60 / d; fstat = (fs1 - fs0) * 60 / d
  hcpu = (hc1 - hc0) * 60 / d;  fcpu = (fc1 - fc0) * 60 / d
  printf "Idle for %d s, hidden in the tray; Horolan data file: %d years, %d bytes\n\n", d, years, data
  printf "%-28s %12s %12s %10s\n", "", "Horolan", "floor", "ratio"
  printf "%-28s %12.2f %12.2f %10s\n", "CPU ms per minute", hcpu, fcpu, ratio(hcpu, fcpu)
  printf "%-28s %12.1f %12.1f %10s\n", "  (utime+stime, 10 ms steps)", hstat, fstat, ratio(hstat, fstat)
  printf "%-28s %12.1f %12.1f %10s\n", "RSS MiB", hr / 1024, fr / 1024, ratio(hr, fr)
  printf "%-28s %12.1f %12.1f %10s\n", "PSS MiB", hp / 1024, fp / 1024, ratio(hp, fp)
  printf "%-28s %12.1f %12.1f %10s\n", "USS MiB (private)", hu / 1024, fu / 1024, ratio(hu, fu)
  printf "%-28s %12d %12d\n", "  (KiB)", hu, fu
  printf "%-28s %12d %12d\n", "threads", ht, ft
  printf "%-28s %12d %12d\n", "context switches", hw, fw
}'
