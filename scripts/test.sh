#!/usr/bin/env bash
# Installs what the tests need when missing, checks the sources' format, builds
# everything with gcc and runs the whole suite with CTest; then builds it all
# again with clang (build-clang/), runs the unit tests there and each fuzz
# target for a minute, side by side; last, the unit tests under AddressSanitizer
# and UndefinedBehaviorSanitizer (build-asan/).
# JOBS: parallel build jobs, by default one per core; set, it also bounds the tests run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
scripts/deps.sh fuzz
scripts/format.sh --check
jobs="${JOBS:-$(nproc)}"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-test -j "$jobs"
# Warnings are errors in both compilers: clang's build fails before the long run.
cmake -S . -B build-clang -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOROLAN_FUZZ=ON
cmake --build build-clang -j "$jobs"
# Each desktop test runs an X session of its own: two at a time unless JOBS says otherwise.
ctest --test-dir build-test --output-on-failure -j "${JOBS:-2}" "$@"
ctest --test-dir build-clang --output-on-failure -j "$jobs" -L unit
BUILD=build-clang JOBS="$jobs" scripts/fuzz.sh 60
JOBS="$jobs" scripts/sanitize.sh unit
