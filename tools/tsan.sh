#!/usr/bin/env bash
# Builds the engine front's tests with ThreadSanitizer and runs the hand-over stress test.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEK_TSAN=ON \
      -DVEK_BUILD_PLUGIN=OFF -DVEK_BUILD_BENCH=OFF
cmake --build build-tsan --parallel "$(nproc)" --target vek_front_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    build-tsan/tests/front/vek_front_tests_artefacts/RelWithDebInfo/vek_front_tests --gtest_filter='HandOver*'
