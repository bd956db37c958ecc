#!/bin/sh
# The main job: builds everything and runs the benchmarks.
set -eu
cd "$(dirname "$0")/.."

tools/install-deps.sh

BUILD_DIR=${QUELM_BUILD_DIR:-build}

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

for bench in "$BUILD_DIR"/bench/*/quelm_*_bench; do
    echo "== $bench"
    "$bench"
done
