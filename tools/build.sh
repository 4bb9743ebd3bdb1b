#!/usr/bin/env bash
# Builds Vek in build/ (Release, all cores), installs the plug-ins into ~/.vst and ~/.lv2 and renders
# the demo.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
    bash tools/install-deps.sh --update
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release ${VEK_CMAKE_ARGS:-}
cmake --build build --parallel "$(nproc)"

if [ -x tools/render-demo.sh ]; then
    bash tools/render-demo.sh
fi
