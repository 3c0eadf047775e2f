# Sourced by the resident-cost and start-up scripts: a private desktop session
# (Xvfb + openbox + trayer) and the build of the programs under test.
# Sets WORK, DISPLAY, XDG_RUNTIME_DIR; session_end stops what it started.

# The defaults of the measuring scripts: 30 years of days, ten seconds of settling.
YEARS=${YEARS:-30}
SETTLE=${SETTLE:-10}

# Configures BUILD (default build-bench) with the benchmarks and builds the
# given targets there; sets BUILD_DIR.
bench_targets() {
  BUILD_DIR=${BUILD:-build-bench}
  if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake -S . -B "$BUILD_DIR" -DHOROLAN_BUILD_BENCH=ON >/dev/null
  cmake --build "$BUILD_DIR" --target "$@" -j "${JOBS:-2}"
}

bench_build() {
  bench_targets horolan horolan_floor horolan_startwatch >/dev/null
  HOROLAN_BIN=$BUILD_DIR/app/horolan
  FLOOR_BIN=$BUILD_DIR/bench/floor/horolan_floor
  STARTWATCH_BIN=$BUILD_DIR/bench/latency/horolan_startwatch
}

SESSION_PIDS=()

session_end() {
  local pid
  for pid in "${SESSION_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${SESSION_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  SESSION_PIDS=()
  [ -n "${WORK:-}" ] && rm -rf "$WORK"
}

wait_for() { # seconds command...
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

# Not merely once openbox has claimed the screen: on a loaded machine it may
# leave the first window mapped unmanaged for good (see the desktop tests' session).
wait_for_window_manager() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/../tests/desktop/wait_for_wm.py"
}

# The X server (its screen WxH, by default 1280x1024; its pid in XSERVER) and
# openbox, with the environment every measured program sees.
session_x_start() {
  WORK=$(mktemp -d)
  export XDG_RUNTIME_DIR=$WORK/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # The measured copies' logon start goes into the session's folder, not the user's.
  export XDG_CONFIG_HOME=$WORK/config
  # Both programs see the same plain X desktop: no session bus, no theme plug-ins.
  unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME
  export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8

  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  XSERVER=$!
  SESSION_PIDS+=("$XSERVER")
  wait_for 10 test -s "$WORK/display" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$(head -n1 "$WORK/display")
  openbox >"$WORK/openbox.log" 2>&1 &
  SESSION_PIDS+=($!)
  wait_for_window_manager || { echo "openbox did not start" >&2; return 1; }
}

session_start() {
  session_x_start || return 1
  trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 24 \
    >"$WORK/trayer.log" 2>&1 &
  SESSION_PIDS+=($!)
  wait_for 10 xdotool search --class trayer || { echo "trayer did not start" >&2; return 1; }

  # Each program in its own folder, as installed: the data file lives beside the binary.
  mkdir -p "$WORK/horolan" "$WORK/floor"
  cp "$HOROLAN_BIN" "$WORK/horolan/horolan"
  cp "$(dirname "$HOROLAN_BIN")/horolan-wayland-idle.so" "$WORK/horolan/"
  cp "$FLOOR_BIN" "$WORK/floor/horolan_floor"
  DATA_FILE=$WORK/horolan/$(id -un).ini
}

# Writes YEARS years of daily entries up to today in the C locale's format,
# as the program itself would have written them; SEED_FILE=path copies that
# file instead (with HOROLAN_LOCALE set to the locale its dates are written in).
seed_data_file() {
  if [ -n "${SEED_FILE:-}" ]; then
    cp "$SEED_FILE" "$DATA_FILE"
    return 0
  fi
  [ "${YEARS:-0}" -gt 0 ] || return 0
  python3 - "$DATA_FILE" "$YEARS" <<'PY'
import datetime, random, sys
path, years = sys.argv[1], int(sys.argv[2])
today = datetime.date.today()
first = today.replace(year=today.year - years) + datetime.timedelta(days=1)
rnd = random.Random(12345)
lines = ["[init]", "stopdata=" + today.strftime("%m/%d/%y"), "startdata=" + first.strftime("%m/%d/%y"), "[data]"]
day = first
while day <= today:
    hours = 0 if rnd.random() < 0.15 else int(rnd.uniform(0, 12) * 1000) / 1000
    lines.append(day.strftime("%m/%d/%y") + "=" + ("%.15g" % hours))
    day += datetime.timedelta(days=1)
open(path, "w").write("\n".join(lines) + "\n")
PY
}

# INIT_KEYS="key=value ...": those options in the data file's [init].
add_init_keys() {
  [ -n "${INIT_KEYS:-}" ] || return 0
  [ -f "$DATA_FILE" ] || printf '[init]\n' >"$DATA_FILE"
  sed -i "0,/^\[init\]/s//[init]\n$(printf '%s\\n' ${INIT_KEYS})/" "$DATA_FILE"
}

# What a measuring script does first: builds, starts the session (ended when
# the script exits), seeds the data file and adds INIT_KEYS.
session_begin() {
  bench_build
  trap session_end EXIT
  session_start
  seed_data_file
  add_init_keys
}
