#!/bin/sh
# Builds everything and runs the whole test suite (never the benchmarks).
set -eu
cd "$(dirname "$0")/.."

tools/install-deps.sh

BUILD_DIR=${QUELM_BUILD_DIR:-build}
JOBS=$(nproc)

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" --parallel "$JOBS"

# Editor and hosting tests need an X display; give them a virtual one.
xvfb-run -a ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS"
