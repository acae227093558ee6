#!/usr/bin/env bash
# The manual page is made from the game's --help: every flag --help lists is in it, with
# its places and environment, under the version that --version prints, which is the
# project's version and the one the kept recordings were made by.
#   manual-matches-help.sh VELTO MANUAL_PAGE PROJECT_VERSION RECORDINGS_DIR
set -euo pipefail
velto=$1 manual=$2 version=$3 recordings=$4
export ASAN_OPTIONS=detect_leaks=0

printed=$("$velto" --version)
[[ "$printed" =~ ^velto\ ${version//./\\.}(\ \(commit\ [0-9a-f]+\))?$ ]] ||
  { echo "--version prints '$printed', not velto $version"; exit 1; }
grep -q "^\.TH VELTO \"6\" .*\"velto $version" "$manual" || { echo "the manual page is not of section 6 and version $version"; exit 1; }

page=$(MANWIDTH=200 man -l "$manual" 2>&1 | col -b)
for flag in $("$velto" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  grep -qF -- "$flag" <<<"$page" || { echo "the manual page lacks $flag"; exit 1; }
done
for section in OPTIONS FILES ENVIRONMENT; do
  grep -qx "$section" <<<"$page" || { echo "the manual page has no $section section"; exit 1; }
done
for words in "XDG_STATE_HOME" "VELTO_ASSET_DIR" ".local/state/velto" "Escape" "Exit status"; do
  grep -qF -- "$words" <<<"$page" || { echo "the manual page lacks '$words'"; exit 1; }
done
# man reports what it cannot lay out; a clean page has nothing to say.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$manual" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "man warns about the page: $warnings"; exit 1; }

for recording in "$recordings"/*.json; do
  grep -q "\"game\":\"$version\"" "$recording" || { echo "$recording was not made by velto $version"; exit 1; }
done
echo "the manual page agrees with velto --help ($version)"
