#!/usr/bin/env bash
# Builds Vek in build/ and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release ${VEK_CMAKE_ARGS:-}
cmake --build build --parallel "$(nproc)"

# The editor tests open windows: give them a virtual display when there is none.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure
fi
exec ctest --test-dir build --output-on-failure
