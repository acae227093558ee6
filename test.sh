#!/usr/bin/env bash
# Builds the sanitizer build and runs every test; display tests run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset ci >/dev/null
cmake --build --preset ci
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LP_NUM_THREADS=2
ASAN_OPTIONS=abort_on_error=1 ctest --preset ci -j"$(nproc)" -LE display
# The GL driver and SDL keep allocations until exit; leak checks cover the tests above.
# Each display test starts an X server of its own (tests/display/own-display.sh), so
# they run side by side.
ASAN_OPTIONS=abort_on_error=1:detect_leaks=0 ctest --preset ci -j"$(nproc)" -L display
# The readers' fuzz targets (clang, libFuzzer) run each seed of their corpora once.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz
# The web game: the libraries built once into a cache, the headless build compared with the
# native game under node, and the page played in headless Chromium.
cmake --preset web-node >/dev/null
cmake --build --preset web-node
tests/web/node-matches-native.sh build/ci/velto build/web-node/velto.js
cmake --preset web >/dev/null
cmake --build --preset web
mkdir -p build/web-test
tests/web/page-in-chromium.py build/web build/web-test/play.png
