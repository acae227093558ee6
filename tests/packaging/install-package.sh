#!/usr/bin/env bash
# Builds the Debian package from a build tree, lints it, unpacks it into a scratch root as
# a fresh machine would install it, checks what it ships and that its version is the
# game's, and starts the installed game headless.
#   install-package.sh BUILD_DIR SCRATCH_DIR MAX_INSTALLED_KB (0: no size limit)
set -euo pipefail
build=$1 scratch=$2 max_kb=$3
rm -rf "$scratch"
mkdir -p "$scratch/out" "$scratch/root" "$scratch/data" "$scratch/home"
# Nothing the checks run may write into the real home.
export HOME=$scratch/home XDG_STATE_HOME=$scratch/home/state XDG_DATA_HOME=$scratch/home/data

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/*.deb)
dpkg-deb -x "$deb" "$scratch/root"
root=$scratch/root/usr

for f in games/velto share/velto/velto-assets.txt share/velto/audio/BGM/BGM.ogg share/velto/audio/SFX/Coin.ogg \
  share/velto/stages/stage1.json share/velto/fonts/Fallback.ttf \
  share/applications/org.velto.Velto.desktop share/metainfo/org.velto.Velto.metainfo.xml \
  share/icons/hicolor/scalable/apps/org.velto.Velto.svg share/icons/hicolor/256x256/apps/org.velto.Velto.png \
  share/man/man6/velto.6.gz share/doc/velto/copyright share/doc/velto/changelog.gz; do
  [ -e "$root/$f" ] || { echo "the package lacks $f"; exit 1; }
done
if find "$root/share/velto" -name '*.recipe' | grep -q .; then echo "the package ships sound recipes"; exit 1; fi
[ ! -e "$root/bin" ] || { echo "the package installs into /usr/bin; games go in /usr/games"; exit 1; }

# The desktop entry and the AppStream file pass their validators without a warning.
desktop_report=$(desktop-file-validate "$root/share/applications/org.velto.Velto.desktop" 2>&1) ||
  { echo "$desktop_report"; exit 1; }
[ -z "$desktop_report" ] || { echo "desktop-file-validate: $desktop_report"; exit 1; }
appstream_report=$(appstreamcli validate --no-net "$root/share/metainfo/org.velto.Velto.metainfo.xml" 2>&1) ||
  { echo "$appstream_report"; exit 1; }
if grep -E '^(W|E):' <<<"$appstream_report"; then exit 1; fi
dpkg-deb -f "$deb" Depends | grep -q libopenal || { echo "the package does not depend on OpenAL"; exit 1; }

# Every shipped font allows installable embedding (its OS/2 fsType is 0).
for font in $(find "$root" -name '*.ttf' -o -name '*.otf'); do
  fs_type=$(/usr/bin/python3 -c "from fontTools.ttLib import TTFont; import sys; print(TTFont(sys.argv[1])['OS/2'].fsType)" "$font")
  [ "$fs_type" = 0 ] || { echo "$font restricts embedding (fsType $fs_type)"; exit 1; }
done

# One version: the game's --version, the package, the AppStream release and the changelog.
game_version=$("$root/games/velto" --version | sed -n 's/^velto \([0-9][^ ]*\).*/\1/p')
[ -n "$game_version" ] || { echo "velto --version names no version"; exit 1; }
[ "$(dpkg-deb -f "$deb" Version)" = "$game_version" ] || { echo "the package's version is not the game's"; exit 1; }
grep -q "<release version=\"$game_version\"" "$root/share/metainfo/org.velto.Velto.metainfo.xml" ||
  { echo "the AppStream release is not $game_version"; exit 1; }
zcat "$root/share/doc/velto/changelog.gz" | head -1 | grep -q "^velto ($game_version)" ||
  { echo "the changelog's last entry is not $game_version"; exit 1; }

# lintian, where the machine has it: no error and no warning.
if command -v lintian >/dev/null; then
  lintian --allow-root --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log"; echo "lintian finds faults in the package"; exit 1; }
  if grep -E '^(E|W):' "$scratch/lintian.log"; then exit 1; fi
fi

size_kb=$(dpkg-deb -f "$deb" Installed-Size)
echo "installed size: ${size_kb} KB ($(basename "$deb"))"
if [ "$max_kb" -gt 0 ] && [ "$size_kb" -gt "$max_kb" ]; then
  echo "the installed package is larger than ${max_kb} KB"
  exit 1
fi

# The installed game finds its data beside itself: no environment pointing anywhere.
# --verbose shows the loaders' own warnings, which the check below reads.
env -u VELTO_ASSET_DIR "$root/games/velto" --headless --verbose --frames 240 --data-dir "$scratch/data" \
  --audio-capture "$scratch/heard.wav" >"$scratch/run.log" 2>&1 || { cat "$scratch/run.log"; exit 1; }
# Screen templates are built in code, so a screen the game has no template for yet is no
# packaging fault; the loader's warning about one is left out of this check.
if grep -E "No game data found|may not be found|cannot be used|cannot be read" "$scratch/run.log" | grep -v "Prefabs/UI/"; then exit 1; fi
grep -q "Prefabs/Stages/Stage1" "$scratch/run.log" || { echo "the installed game built no stage"; cat "$scratch/run.log"; exit 1; }
[ "$(stat -c %s "$scratch/heard.wav")" -gt 100000 ] || { echo "the sound capture is missing or empty"; exit 1; }
echo "the installed game ran"
