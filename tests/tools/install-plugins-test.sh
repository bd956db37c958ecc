#!/bin/sh
# tools/install-plugins.sh into a throwaway home: the plug-ins land in the $HOME
# of the command's own run (not the one the build was configured with), a second
# install replaces the first, and --uninstall takes them out again. Run as root,
# SUDO_USER names whose home it is, and $HOME is never used.
#   install-plugins-test.sh INSTALL_SCRIPT BUILD_DIR
set -eu
script=$1
build=$2

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

install_as_self() {
    env -u SUDO_USER HOME="$home" sh "$script" --build-dir "$build" "$@"
}

vst3=$home/.vst3/QUELM.vst3/Contents/x86_64-linux/QUELM.so
vst2=$home/.vst/QUELM.so

install_as_self
cmp "$build/plugins/VST3/QUELM.vst3/Contents/x86_64-linux/QUELM.so" "$vst3" || fail "VST3 not installed into \$HOME/.vst3"
cmp "$build/plugins/VST/QUELM.so" "$vst2" || fail "VST2 not installed into \$HOME/.vst"

echo stale > "$home/.vst3/QUELM.vst3/stale-file"
install_as_self
[ ! -e "$home/.vst3/QUELM.vst3/stale-file" ] || fail "a second install kept the old bundle's files"
[ -z "$(find "$home" -name '*.new' -o -name '*.old')" ] || fail "an install left its temporary copies"

install_as_self --uninstall
if [ -e "$home/.vst3/QUELM.vst3" ] || [ -e "$vst2" ]; then
    fail "--uninstall left the plug-ins"
fi

if [ "$(id -u)" -eq 0 ]; then
    # Through sudo the home is the sudo user's: a sudo user the system does not
    # know is an error, and root's $HOME is left alone.
    if SUDO_USER=quelm-no-such-user HOME="$home" sh "$script" --build-dir "$build" 2>/dev/null; then
        fail "installed for a sudo user the system does not know"
    fi
    [ ! -e "$vst2" ] || fail "installed into root's \$HOME for a sudo user"
fi

echo "install-plugins: installed, replaced and removed"
