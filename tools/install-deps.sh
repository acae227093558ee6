#!/usr/bin/env bash
# Installs the Debian packages Velto builds and tests with, only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libbullet-dev libopenal-dev libvorbis-dev libepoxy-dev libgl1-mesa-dev libegl-dev libgl1-mesa-dri
  nlohmann-json3-dev libstb-dev libpng-dev libfmt-dev libspdlog-dev libcli11-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-comfortaa fonts-dejavu-core librsvg2-bin appstream desktop-file-utils
  fonts-material-design-icons-iconfont python3 python3-matplotlib python3-distributed
  fonttools fonts-arphic-uming x11-utils xfonts-base
  lintian help2man man-db
  libcurl4-openssl-dev ca-certificates
  faketime
  emscripten nodejs chromium chromium-driver dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq || true
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
