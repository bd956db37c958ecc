#!/bin/sh
# Installs every build and test dependency from Debian 12's packages that is
# missing. Safe to re-run: when everything is present it only checks and
# returns, as any user. Run as another user than root it installs what is
# missing through sudo.
set -eu

# Debian's JUCE leaves zlib, libpng and libjpeg to the system's libraries;
# fst-dev provides the VST2 interface; patch applies the build's patch to the
# framework's VST3 wrapper (plugin/patches); libzstd-dev decodes the embedded
# shaper-table sets (the plug-ins then need libzstd1, which every Debian system
# has); libxtst-dev lets the editor tests and the screenshot tool read and click a
# hosted editor's window; libclang-rt-19-dev carries the RealtimeSanitizer runtime
# for the real-time safety test.
PACKAGES="cmake ninja-build g++ pkg-config patch juce-modules-source fst-dev \
zlib1g-dev libpng-dev libjpeg-dev libzstd-dev \
libasound2-dev libfreetype-dev libx11-dev libxext-dev libxrandr-dev \
libxinerama-dev libxcursor-dev libxtst-dev libgtest-dev libgmock-dev libbenchmark-dev \
libclang-rt-19-dev xvfb xauth"

# One dpkg query for the whole list keeps a re-run quick.
# shellcheck disable=SC2086
installed=$(dpkg-query -W -f='${Package} ${Status}\n' $PACKAGES 2>/dev/null \
    | awk '/ install ok installed$/ { print $1 }')
missing=""
for p in $PACKAGES; do
    if ! printf '%s\n' "$installed" | grep -qx "$p"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

# Root's rights only for the install itself: as another user, through sudo.
as_root=
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "install-deps: missing packages:$missing" >&2
        echo "install-deps: install them as root (apt-get install$missing), or install sudo" >&2
        exit 1
    fi
    as_root=sudo
fi

echo "install-deps: installing$missing"
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
