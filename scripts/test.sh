#!/usr/bin/env bash
# Installs what the tests need when missing, builds everything, and runs the whole suite with CTest;
# then the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-test -j "${JOBS:-2}"
ctest --test-dir build-test --output-on-failure -j "${JOBS:-2}" "$@"
scripts/sanitize.sh unit
