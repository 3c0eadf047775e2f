#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ (BUILD=folder: there)
# and runs them side by side, each for a bounded time on a copy of the seed
# corpus. Fails on any crash, leak, sanitizer report or timeout.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(ini_fuzz names_fuzz date_fuzz number_fuzz statistics_fuzz report_fuzz)

scripts/deps.sh fuzz
build="${BUILD:-build-fuzz}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOROLAN_BUILD_BENCH=OFF >/dev/null
fi
cmake -S . -B "$build" -DHOROLAN_FUZZ=ON >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target "${targets[@]}"

corpus_of() {
  case "$1" in
    ini_fuzz) echo data ;;
    names_fuzz) echo names ;;
    statistics_fuzz | report_fuzz) echo statistics ;;
    date_fuzz) echo date ;;
    number_fuzz) echo number ;;
  esac
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
# All at once: the wall time is one target's, whatever the count.
declare -A running
for target in "${targets[@]}"; do
  work="$build/runs/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp tests/fuzz/corpus/"$(corpus_of "$target")"/* "$work/corpus/"
  # -timeout: one input taking longer than this is a hang and fails the run.
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$work/corpus" >"$work/log" 2>&1 &
  running[$target]=$!
done
echo "fuzzing ${targets[*]}: ${seconds} s, side by side"

failed=()
for target in "${targets[@]}"; do
  work="$build/runs/$target"
  if wait "${running[$target]}"; then
    echo "== $target: $(grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$work/log" | tr -s ' \n' ' ')"
  else
    failed+=("$target")
    echo "== $target failed:"
    tail -n 40 "$work/log"
    ls "$work/artifacts"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing failed: ${failed[*]} (logs and inputs in $build/runs/)"
  exit 1
fi
echo "fuzzing clean: ${targets[*]}"
