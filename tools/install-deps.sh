#!/bin/sh
# Installs every build and test dependency from Debian 12's packages.
# Safe to re-run: when everything is present it only checks and returns.
set -eu

PACKAGES="cmake ninja-build g++ pkg-config juce-modules-source fst-dev \
libasound2-dev libfreetype-dev libx11-dev libxext-dev libxrandr-dev \
libxinerama-dev libxcursor-dev libgtest-dev libgmock-dev libbenchmark-dev \
xvfb xauth"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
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
