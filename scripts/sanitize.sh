#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/
# and runs the unit and widget tests there, or with "unit" the unit tests
# alone. Any sanitizer report fails the run.
#   scripts/sanitize.sh [unit] [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(all)
labels='unit|widgets'
if [ "${1:-}" = unit ]; then
  targets=(unit_tests)
  labels=unit
  shift
fi
scripts/deps.sh test
build=build-asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOROLAN_SANITIZE=ON -DHOROLAN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target "${targets[@]}"
# Full stacks on allocation: Qt is built without frame pointers, and the leak
# suppressions name its frames.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:${LSAN_OPTIONS:-}"
ctest --test-dir "$build" --output-on-failure -j "${JOBS:-2}" -L "$labels" "$@"
