#!/usr/bin/env bash
# Installs the Debian packages that building and testing Vek needs.
# Run as root, or as a user who may use sudo; otherwise it prints the command to run.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config python3
    juce-modules-source juce-tools
    libeigen3-dev fst-dev libexpat1-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    ngspice
    libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
    libasound2-dev libjack-jackd2-dev libpng-dev libjpeg-dev zlib1g-dev
    lv2-dev liblilv-dev sordi
    clang libclang-rt-14-dev
    xvfb xdotool imagemagick x11-apps x11-utils fonts-dejavu-core
)

if [ "$(id -u)" -ne 0 ] && command -v sudo > /dev/null; then
    exec sudo -- bash "$0" "$@"
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "Run as root:"
    echo "  apt-get update && apt-get install -y --no-install-recommends ${packages[*]}"
    exit 1
fi

if [ "${1:-}" = "--update" ]; then
    apt-get update
fi
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${packages[@]}"
