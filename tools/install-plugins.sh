#!/bin/sh
# Installs the built plug-ins into the per-user folders hosts search, ~/.vst3
# and ~/.vst, of the user who runs it; --uninstall removes them again.
# Through sudo the user is the one who ran sudo: the files go into that home and
# belong to that user. The build folder is build/ (QUELM_BUILD_DIR or
# --build-dir DIR to take the plug-ins from another).
set -eu

usage() {
    echo "usage: tools/install-plugins.sh [--build-dir DIR] [--uninstall]" >&2
    exit 2
}

tools_dir=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/plugin-home.sh
. "$tools_dir/plugin-home.sh"

build_dir=${QUELM_BUILD_DIR:-build}
case $build_dir in /*) ;; *) build_dir=$tools_dir/../$build_dir ;; esac
action=install

while [ $# -gt 0 ]; do
    case $1 in
        --build-dir)
            [ $# -ge 2 ] || usage
            case $2 in /*) build_dir=$2 ;; *) build_dir=$PWD/$2 ;; esac
            shift 2
            ;;
        --uninstall) action=uninstall; shift ;;
        *) usage ;;
    esac
done

resolve_plugin_home || exit 1
vst3_dir=$plugin_home/.vst3
vst2_dir=$plugin_home/.vst

if [ "$action" = uninstall ]; then
    rm -rf "$vst3_dir/QUELM.vst3" "$vst2_dir/QUELM.so"
    echo "install-plugins: removed QUELM.vst3 from $vst3_dir and QUELM.so from $vst2_dir"
    exit 0
fi

vst3_built=$build_dir/plugins/VST3/QUELM.vst3
vst2_built=$build_dir/plugins/VST/QUELM.so
if [ ! -d "$vst3_built" ] || [ ! -f "$vst2_built" ]; then
    echo "install-plugins: no built plug-ins in $build_dir/plugins (build them first: tools/main.sh)" >&2
    exit 1
fi

owner=
if installing_for_another_user; then
    owner=$plugin_user:$(id -g "$plugin_user")
fi

make_folder() {
    if [ ! -d "$1" ]; then
        mkdir "$1"
        if [ -n "$owner" ]; then chown "$owner" "$1"; fi
    fi
}

# A host may have the old binary mapped: each copy is written beside it and
# renamed over it, so the host keeps reading whole files.
make_folder "$vst3_dir"
make_folder "$vst2_dir"
rm -rf "$vst3_dir/QUELM.vst3.new" "$vst3_dir/QUELM.vst3.old"
cp -R "$vst3_built" "$vst3_dir/QUELM.vst3.new"
cp "$vst2_built" "$vst2_dir/QUELM.so.new"
if [ -n "$owner" ]; then
    chown -R "$owner" "$vst3_dir/QUELM.vst3.new" "$vst2_dir/QUELM.so.new"
fi
if [ -e "$vst3_dir/QUELM.vst3" ]; then
    mv "$vst3_dir/QUELM.vst3" "$vst3_dir/QUELM.vst3.old"
fi
mv "$vst3_dir/QUELM.vst3.new" "$vst3_dir/QUELM.vst3"
rm -rf "$vst3_dir/QUELM.vst3.old"
mv -f "$vst2_dir/QUELM.so.new" "$vst2_dir/QUELM.so"

echo "install-plugins: installed QUELM.vst3 into $vst3_dir and QUELM.so into $vst2_dir (user $plugin_user)"
if [ "$(id -u)" -eq 0 ] && [ "$plugin_user" = root ]; then
    echo "install-plugins: note: run as root, not through sudo, so only root's DAW finds them;" \
         "for a musician's DAW run tools/install-plugins.sh as that user, or through sudo from their account" >&2
fi
