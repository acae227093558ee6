#!/bin/sh
# Peak memory of the game in a window on one stage, beside its budget: the highest
# resident set of `velto --windowed --mute --frames N --level 1` (GNU time's figure), in MB.
# The budget is 1.3 times what a plain-GL program drawing the same stage-1 scene peaks at
# on this machine's software renderer (98 MB). Run under Xvfb from the build folder:
#   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1080x1920x24" bench/peak_memory.sh build/release/velto
# Prints each run and the median of five; exits with 1 when the median misses the budget.
set -eu
game=${1:-build/release/velto}
frames=${FRAMES:-300}
budget_mb=127
runs=5
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

peaks=""
i=0
while [ "$i" -lt "$runs" ]; do
  rm -rf "$data/profile"
  said=$(/usr/bin/time -f '%x %M' "$game" --windowed --mute --frames "$frames" --level 1 --data-dir "$data/profile" \
         2>&1 >/dev/null | tail -n 1)
  status=${said% *}
  kb=${said#* }
  case "$status:$kb" in 0:*[!0-9]*|0:) ;; 0:*) ;; *) echo "the game did not run: $said" >&2; exit 1 ;; esac
  case $kb in *[!0-9]*|"") echo "no peak measured: $said" >&2; exit 1 ;; esac
  echo "run $((i + 1)): $((kb / 1024)) MB"
  peaks="$peaks $kb"
  i=$((i + 1))
done
median_kb=$(printf '%s\n' $peaks | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
median_mb=$((median_kb / 1024))
if [ "$median_mb" -le "$budget_mb" ]; then verdict=met; else verdict=MISSED; fi
printf 'PeakMemory/WindowedStage1/%sFrames %6d MB   budget <= %d MB %s\n' "$frames" "$median_mb" "$budget_mb" "$verdict"
[ "$verdict" = met ]
