#!/usr/bin/env bash
# Installs the build dependencies when missing, builds (JOBS parallel jobs, by default one per core),
# and starts Horolan from its build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOROLAN_BUILD_BENCH=OFF -DHOROLAN_BUILD_TESTS=OFF
cmake --build build --target horolan horolan-report -j "${JOBS:-$(nproc)}"
exec build/app/horolan "$@"
