#!/usr/bin/env bash
# Builds the release game and runs it: ./run.sh [velto flags]
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target velto
exec build/release/velto "$@"
