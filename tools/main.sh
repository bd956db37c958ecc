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

# Widget and editor benchmarks make components, which need an X display: they
# get a virtual one of their own, whether or not a display is there.
needs_display() {
    case $1 in
        */bench/widgets/*|*/bench/editor/*) return 0 ;;
        *) return 1 ;;
    esac
}

# Every program runs, whatever an earlier one did; the job fails at the end if
# any of them failed.
run_benchmarks() {
    failed=""
    for bench in "$BUILD_DIR"/bench/*/quelm_*_bench; do
        echo "== $bench"
        status=0
        if needs_display "$bench"; then
            xvfb-run -a "$bench" || status=$?
        else
            "$bench" || status=$?
        fi
        if [ "$status" -ne 0 ]; then
            echo "== $bench failed (exit status $status)" >&2
            failed="$failed $bench"
        fi
    done

    if [ -n "$failed" ]; then
        echo "benchmarks: failed:$failed" >&2
        return 1
    fi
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
