#!/usr/bin/env bash
# Fuzzes the state chunk reader and its apply step (one processor for the whole run)
# with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, seeded with the
# built-in bank and saved chunks; every file in tests/plugin/fuzz/regressions/ is
# replayed first.
# Usage: tools/fuzz.sh [RUNS]   (default 1000000 inputs)
# The run is seeded with VEK_FUZZ_SEED (default a fixed seed, so CI replays a known run);
# VEK_FUZZ_SEED=0 starts a fresh random run to look further.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-1000000}"

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=$PWD/tests/plugin/fuzz/coverage_ignore.txt" \
      -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link \
      -DVEK_ASAN=ON -DVEK_FUZZ=ON -DVEK_WERROR=OFF -DVEK_BUILD_BENCH=OFF
cmake --build build-fuzz --parallel "$(nproc)" --target vek_state_fuzzer

corpus=build-fuzz/state-corpus
mkdir -p "$corpus"
python3 tests/plugin/fuzz/make_seeds.py resources/factory_bank.xml "$corpus"

ASAN_OPTIONS="abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    build-fuzz/tests/plugin/vek_state_fuzzer "$corpus" tests/plugin/fuzz/regressions \
        -runs="$runs" -seed="${VEK_FUZZ_SEED:-3728190650}" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix=build-fuzz/ \
        -dict=tests/plugin/fuzz/state_chunk.dict
