#!/usr/bin/env bash
# Installs what the tests need when missing, checks the sources' format, builds
# everything, and runs the whole suite with CTest; then the unit tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/).
# JOBS: parallel build jobs, by default one per core; set, it also bounds the tests run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
scripts/format.sh --check
jobs="${JOBS:-$(nproc)}"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-test -j "$jobs"
# Each desktop test runs an X session of its own: two at a time unless JOBS says otherwise.
ctest --test-dir build-test --output-on-failure -j "${JOBS:-2}" "$@"
JOBS="$jobs" scripts/sanitize.sh unit
