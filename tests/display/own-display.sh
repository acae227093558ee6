#!/usr/bin/env bash
# Runs a display test program on an X server of its own, so that several can run side by
# side. The server picks a free display itself (-displayfd), which cannot race as
# choosing a number beforehand can.
set -euo pipefail
ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp 3>"$ready" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$ready"' EXIT
for _ in $(seq 200); do
  grep -q . "$ready" && break
  kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
grep -q . "$ready" || { echo "Xvfb gave no display within 10 seconds" >&2; exit 1; }
DISPLAY=":$(head -n1 "$ready")" "$@"
