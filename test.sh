#!/usr/bin/env bash
# Builds the sanitizer build and runs every test; display tests run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset ci >/dev/null
cmake --build --preset ci
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LP_NUM_THREADS=2
ctest --preset ci -j"$(nproc)" -LE display
xvfb-run -a -s "-screen 0 1080x1920x24" ctest --preset ci -L display
