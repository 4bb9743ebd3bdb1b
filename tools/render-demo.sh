#!/usr/bin/env bash
# Renders the built-in guitar phrase through every program of the installed plug-in
# (~/.vst/Vek.so) with the headless host, and prints where the files are. Builds the
# plug-in (which installs itself into ~/.vst) and the host first when needed.
# Usage: tools/render-demo.sh [OUTPUT_DIR]   (default ./vek-demo)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-$PWD/vek-demo}"

if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release ${VEK_CMAKE_ARGS:-}
fi
cmake --build build --parallel "$(nproc)" --target Vek_VST vek_host
build/tools/host/vek_host_artefacts/Release/vek_host render --plugin "$HOME/.vst/Vek.so" --out "$out"
