#!/usr/bin/env bash
# Builds the stress tests with ThreadSanitizer and runs them: the engine's hand-over between
# the audio thread and configuring threads, and the plug-in's host threads (automation,
# program changes, state) against the audio thread.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEK_TSAN=ON -DVEK_BUILD_PLUGIN=ON -DVEK_BUILD_BENCH=OFF
cmake --build build-tsan --parallel "$(nproc)" --target vek_front_tests vek_plugin_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
build-tsan/tests/front/vek_front_tests_artefacts/RelWithDebInfo/vek_front_tests --gtest_filter='HandOver*:RealtimeChanges*'
build-tsan/tests/plugin/vek_plugin_tests --gtest_filter='Concurrency*:RealtimeParameters.ChangesOnTheAudioThreadAllocateNothing'
