#!/usr/bin/env bash
# Builds the plug-in binaries and their binary tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them: the real Vek.so through the VST 2 ABI, the real
# Vek.vst3 through its VST 3 interfaces and the LV2 bundle through lilv, including the guards
# in front of the wrappers against hostile block sizes, buffers, values, rates and states, and
# the LV2 UI opened, clicked, closed and refused by a host (the test brings its own X server).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEK_ASAN=ON -DVEK_BUILD_BENCH=OFF \
      -DVEK_VST_COPY_DIR="$PWD/build-asan/vst" -DVEK_VST3_COPY_DIR="$PWD/build-asan/vst3" \
      -DVEK_LV2_COPY_DIR="$PWD/build-asan/lv2"
cmake --build build-asan --parallel "$(nproc)" --target vek_plugin_binary_tests vek_vst3_tests vek_lv2_tests \
      vek_lv2_ui_host_tests
export ASAN_OPTIONS="abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"
build-asan/tests/plugin/vek_plugin_binary_tests_artefacts/RelWithDebInfo/vek_plugin_binary_tests
# The framework's VST 3 hosting wants a display, though these tests open no window.
vst3_tests=build-asan/tests/plugin/vst3/vek_vst3_tests_artefacts/RelWithDebInfo/vek_vst3_tests
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
    xvfb-run -a "$vst3_tests"
else
    "$vst3_tests"
fi
build-asan/tests/plugin/lv2/vek_lv2_tests_artefacts/RelWithDebInfo/vek_lv2_tests
build-asan/tests/plugin/lv2/ui/vek_lv2_ui_host_tests
