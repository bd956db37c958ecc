#!/bin/sh
# The main job: installs what is missing, builds everything, installs the
# plug-ins into the per-user folders hosts search (~/.vst3, ~/.vst) of the user
# who runs it (through sudo, the one who ran sudo) and renders the demo riff
# through the installed VST3 with the headless host. With --benchmarks it runs
# the benchmarks instead of the demo.
set -eu
cd "$(dirname "$0")/.."
# shellcheck source=tools/plugin-home.sh
. tools/plugin-home.sh

# The job run without an argument.
DEFAULT_JOB=render_demo

BUILD_DIR=${QUELM_BUILD_DIR:-build}

build_all() {
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

run_benchmarks() {
    for bench in "$BUILD_DIR"/bench/*/quelm_*_bench; do
        echo "== $bench"
        "$bench"
    done
}

render_demo() {
    cmake --build "$BUILD_DIR" --target quelm_install_user_plugins
    resolve_plugin_home
    "$BUILD_DIR/tools/host/quelm-host" "$plugin_home/.vst3/QUELM.vst3" \
        --output "$BUILD_DIR/quelm-demo.wav"
}

case "${1:-}" in
    "") job=$DEFAULT_JOB ;;
    --benchmarks) job=run_benchmarks ;;
    --render-demo) job=render_demo ;;
    *)
        echo "usage: tools/main.sh [--benchmarks | --render-demo]" >&2
        exit 2
        ;;
esac

tools/install-deps.sh
build_all
$job
