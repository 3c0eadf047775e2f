#!/usr/bin/env bash
# What a full-screen repaint of the statistics chart costs: the real program
# in a private Xvfb + openbox session on a large screen, its statistics
# window with the chart sized to the whole screen and back CYCLES times
# (default 20). Prints the CPU time of the program (all threads) and of the X
# server per cycle, less what both spend meanwhile with nothing to do (the
# clock line). The pixels of each repaint go over the X connection, or
# through MIT-SHM shared memory for a build that draws so.
#
#   scripts/chart-resize-cost.sh [CYCLES]
#
# Environment: SCREEN=WxH (default 2560x1440), YEARS=N years of days (default
# 30), BINARY=path measures that program instead of the build's,
# BUILD=folder builds there instead of build-bench.
set -euo pipefail
cd "$(dirname "$0")/.."
cycles=${1:-20}
screen=${SCREEN:-2560x1440}
. bench/session.sh
if [ -z "${BINARY:-}" ]; then
  bench_targets horolan >/dev/null
  BINARY=$BUILD_DIR/app/horolan
fi

trap session_end EXIT
# The program's own choice of how it draws, not one inherited from here.
unset QT_XCB_NO_MITSHM
session_x_start "$screen" || exit 1
xserver=$XSERVER

mkdir "$WORK/horolan"
cp "$BINARY" "$WORK/horolan/horolan"
DATA_FILE=$WORK/horolan/$(id -un).ini
seed_data_file
# The classic skin: its buttons lie where the clicks below go; no splash.
sed -i 's/^\[data\]$/modernskin=0\nsplash=0\n[data]/' "$DATA_FILE"
(cd "$WORK/horolan" && exec ./horolan) >"$WORK/horolan.log" 2>&1 &
program=$!
SESSION_PIDS=("$program" "${SESSION_PIDS[@]}")

window() { xdotool search --all --onlyvisible --pid "$program" --name "$1" 2>/dev/null | head -n1; }
main=
wait_for 15 window '^Horolan$' || { echo "the main window did not show" >&2; exit 1; }
main=$(window '^Horolan$')
statistics=
for _ in $(seq 50); do # "Statistics"; a click may come before the window takes input
  xdotool mousemove --window "$main" 320 98 click 1
  sleep 0.3
  statistics=$(window '^Statistics$')
  [ -n "$statistics" ] && break
done
[ -n "$statistics" ] || { echo "the statistics window did not show" >&2; exit 1; }
sleep 0.5
xdotool mousemove --window "$statistics" 320 92 click 1 # "Chart"
sleep 1

cpu_ms() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.3f", s / 1e6 }'; }
now() { date +%s.%N; }
read -r width height < <(xdotool getdisplaygeometry)
# Before: the rate of both with nothing to do but the clock line.
t0=$(now); p0=$(cpu_ms "$program"); x0=$(cpu_ms "$xserver")
sleep 5
t1=$(now); p1=$(cpu_ms "$program"); x1=$(cpu_ms "$xserver")
for _ in $(seq "$cycles"); do
  xdotool windowsize "$statistics" "$width" "$height"
  sleep 0.25
  xdotool windowsize "$statistics" 400 300
  sleep 0.25
done
t2=$(now); p2=$(cpu_ms "$program"); x2=$(cpu_ms "$xserver")
kill -0 "$program" 2>/dev/null || { echo "the program ended; see $WORK/horolan.log" >&2; exit 1; }
awk -v n="$cycles" -v w="$width" -v h="$height" -v t0="$t0" -v t1="$t1" -v t2="$t2" \
    -v p0="$p0" -v p1="$p1" -v p2="$p2" -v x0="$x0" -v x1="$x1" -v x2="$x2" 'BEGIN {
  idle_p = (p1 - p0) / (t1 - t0); idle_x = (x1 - x0) / (t1 - t0)
  program = (p2 - p1 - idle_p * (t2 - t1)) / n; server = (x2 - x1 - idle_x * (t2 - t1)) / n
  printf "chart at %dx%d and back, %d cycles, CPU ms per cycle: program %.1f, X server %.1f, both %.1f\n",
         w, h, n, program, server, program + server
}'
