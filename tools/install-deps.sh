#!/bin/sh
# Installs every build and test dependency from Debian 12's packages.
# Safe to re-run: when everything is present it only checks and returns.
set -eu

# Debian's JUCE leaves zlib, libpng and libjpeg to the system's libraries;
# fst-dev provides the VST2 interface; libzstd-dev decodes the embedded shaper-table
# sets (the plug-ins then need libzstd1, which every Debian system has); libxtst-dev lets the editor tests and
# the screenshot tool read and click a hosted editor's window; libclang-rt-19-dev carries the
# RealtimeSanitizer runtime for the real-time safety test.
PACKAGES="cmake ninja-build g++ pkg-config juce-modules-source fst-dev \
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

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages:$missing (run as root to install them)" >&2
    exit 1
fi

echo "install-deps: installing$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update
# shellcheck disable=SC2086
apt-get install -y --no-install-recommends $missing
