#!/usr/bin/env bash
# Builds and runs every test; then builds the tests labelled asan (the move
# list bounds, the sea-snake records from outside) with AddressSanitizer and
# UBSan in build-asan/, only the targets they need, and runs them there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBRENMOOR_SANITIZE=ON
cmake --build build-asan -j"$(nproc)" --target board_tests cli_tests engine_tests perft
# Any report of either sanitizer fails its test.
ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan -L asan --output-on-failure -j"$(nproc)" --no-tests=error
