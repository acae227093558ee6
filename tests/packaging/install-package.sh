#!/usr/bin/env bash
# Builds the Debian package from a build tree, unpacks it into a scratch root as a fresh
# machine would install it, checks what it ships and starts the installed game headless.
#   install-package.sh BUILD_DIR SCRATCH_DIR MAX_INSTALLED_KB (0: no size limit)
set -euo pipefail
build=$1 scratch=$2 max_kb=$3
rm -rf "$scratch"
mkdir -p "$scratch/out" "$scratch/root" "$scratch/data"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/*.deb)
dpkg-deb -x "$deb" "$scratch/root"
root=$scratch/root/usr

for f in bin/velto share/velto/velto-assets.txt share/velto/audio/BGM/BGM.ogg share/velto/audio/SFX/Coin.ogg \
  share/velto/stages/stage1.json share/applications/org.velto.Velto.desktop \
  share/metainfo/org.velto.Velto.metainfo.xml share/icons/hicolor/scalable/apps/org.velto.Velto.svg \
  share/icons/hicolor/256x256/apps/org.velto.Velto.png; do
  [ -e "$root/$f" ] || { echo "the package lacks $f"; exit 1; }
done
if find "$root/share/velto" -name '*.recipe' | grep -q .; then echo "the package ships sound recipes"; exit 1; fi
desktop-file-validate "$root/share/applications/org.velto.Velto.desktop"
appstreamcli validate --no-net "$root/share/metainfo/org.velto.Velto.metainfo.xml" >/dev/null
dpkg-deb -f "$deb" Depends | grep -q libopenal || { echo "the package does not depend on OpenAL"; exit 1; }

size_kb=$(dpkg-deb -f "$deb" Installed-Size)
echo "installed size: ${size_kb} KB ($(basename "$deb"))"
if [ "$max_kb" -gt 0 ] && [ "$size_kb" -gt "$max_kb" ]; then
  echo "the installed package is larger than ${max_kb} KB"
  exit 1
fi

# The installed game finds its data beside itself: no environment pointing anywhere.
env -u VELTO_ASSET_DIR "$root/bin/velto" --headless --frames 240 --data-dir "$scratch/data" \
  --audio-capture "$scratch/heard.wav" >"$scratch/run.log" 2>&1 || { cat "$scratch/run.log"; exit 1; }
# Screen templates are built in code, so a screen the game has no template for yet is no
# packaging fault; the loader's warning about one is left out of this check.
if grep -E "No game data found|may not be found|cannot be used" "$scratch/run.log" | grep -v "Prefabs/UI/"; then exit 1; fi
grep -q "Prefabs/Stages/Stage1" "$scratch/run.log" || { echo "the installed game built no stage"; cat "$scratch/run.log"; exit 1; }
[ "$(stat -c %s "$scratch/heard.wav")" -gt 100000 ] || { echo "the sound capture is missing or empty"; exit 1; }
echo "the installed game ran"
