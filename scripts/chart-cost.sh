#!/usr/bin/env bash
# The statistics window's chart on 30 years of days: the click on "Chart" to
# the end of its first paint, the resident memory the opening adds, and a
# change of scale or month to the end of its repaint. RUNS processes (default
# 5) on Qt's offscreen platform, then as many in a private Xvfb + openbox
# session, where each paint also goes to the X server.
#
#   scripts/chart-cost.sh [RUNS]
#
# Environment: BUILD=folder builds there instead of build-bench.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
scripts/deps.sh test
. bench/session.sh
bench_targets horolan_chart_cost >/dev/null
cost=$(realpath "$BUILD_DIR/bench/horolan_chart_cost")

run_all() {
  local i
  for i in $(seq "$runs"); do
    "$cost" 20 2>/dev/null
  done
}

echo "== offscreen, $runs runs"
QT_QPA_PLATFORM=offscreen run_all

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
wait_for 10 test -s "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
openbox >/dev/null 2>&1 &
pids+=($!)
wait_for_window_manager || { echo "openbox did not start" >&2; exit 1; }
echo "== Xvfb, $runs runs"
QT_QPA_PLATFORM=xcb run_all
