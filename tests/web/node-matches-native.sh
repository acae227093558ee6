#!/usr/bin/env bash
# The web build, headless under node, plays as the native game does: the same autopilot
# run lines, every kept recording replayed to its recorded final digest, and the same
# verdict on flags the two builds read with different number parsers.
#   tests/web/node-matches-native.sh <native velto> <web-node velto.js> [runs]
set -euo pipefail
native=$1 web=$2 runs=${3:-40}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
assets=$(dirname "$web")/host/assets
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

web_velto() { VELTO_ASSET_DIR=$assets node --no-experimental-fetch "$web" "$@"; }

# Both from a fresh profile; only the run lines go to standard output.
"$native" --headless --autopilot --levels "$runs" --data-dir "$work/native" >"$work/native.runs" 2>"$work/native.log" ||
  fail "the native game stopped: $(tail -3 "$work/native.log")"
web_velto --headless --autopilot --levels "$runs" --data-dir "$work/web" >"$work/web.runs" 2>"$work/web.log" ||
  fail "the web build stopped: $(tail -3 "$work/web.log")"
played=$(grep -c '^level' "$work/native.runs" || true)
[ "$played" -eq "$runs" ] || fail "the native game played $played runs of $runs"
# Each line ends with the game clock at the run's end. The two builds' maths libraries round
# a few sines differently in the last bit (see below), which can move a finish by some
# frames; everything else on the line must be the same and the clocks within a quarter second.
without_clock() { sed -E 's/  at [0-9.]+ s$//' "$1"; }
clocks() { sed -nE 's/.*  at ([0-9.]+) s$/\1/p' "$1"; }
diff -u <(without_clock "$work/native.runs") <(without_clock "$work/web.runs") >"$work/runs.diff" ||
  fail "the run lines differ: $(head -40 "$work/runs.diff")"
paste <(clocks "$work/native.runs") <(clocks "$work/web.runs") |
  awk '{ d = $1 - $2; if (d < 0) d = -d; if (d > 0.25) { print "run " NR ": " $1 " s against " $2 " s"; bad = 1 } } END { exit bad }' \
    >"$work/clocks.diff" || fail "the runs end at different times: $(head -5 "$work/clocks.diff")"
[ "$(clocks "$work/native.runs" | wc -l)" -eq "$runs" ] || fail "the native run lines carry no game clock"

# Known apart: this session's ball drifts from the native one by a last bit after 840
# frames of level 12 (see the README: the two builds' maths libraries), and must still
# play to its end. Any other recording that drifts is a fault.
drifting=" losses-unsteered "
for recording in "$source_dir"/tests/data/recordings/*.json; do
  name=$(basename "$recording" .json)
  final=$(/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["final"])' "$recording")
  status=0
  out=$(web_velto --headless --replay "$recording" 2>&1) || status=$?
  if [[ "$drifting" == *" $name "* ]]; then
    grep -q "Replay of $recording diverged from the recording" <<<"$out" || [ "$status" -eq 0 ] ||
      fail "$name stopped with $status: $(tail -2 <<<"$out")"
    continue
  fi
  [ "$status" -eq 0 ] || fail "replaying $name stopped with $status"
  grep -q "Replay of $recording matched the recording: .* final state $final" <<<"$out" ||
    fail "$name did not replay to $final: $(tail -2 <<<"$out")"
done

# Decimals, huge and malformed numbers: the web's number reader must judge as the native one.
flag_cases=(
  "--seconds 0.5" "--seconds 1e400" "--seconds nan" "--seconds +1" "--seconds 0x10" "--seconds ' 1'"
  "--ads-fill 0.25" "--ads-fill 1.5" "--ads-fill 1e-3" "--level abc" "--level 010" "--replay $work/missing.json"
)
for flags in "${flag_cases[@]}"; do
  eval "set -- $flags"
  status_native=0; "$native" --headless --frames 1 --data-dir "$work/flags-native" "$@" >/dev/null 2>&1 || status_native=$?
  status_web=0; web_velto --headless --frames 1 --data-dir "$work/flags-web" "$@" >/dev/null 2>&1 || status_web=$?
  [ "$status_native" = "$status_web" ] || fail "'$flags': the native game exits $status_native, the web build $status_web"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "web-node matches native: $runs run lines, $(ls "$source_dir"/tests/data/recordings/*.json | wc -l) replays, ${#flag_cases[@]} flag cases"
