#!/usr/bin/env bash
# Builds the libraries the web game links (SDL2, Bullet, libogg, libvorbis) with emcc, once,
# from Debian's source packages, into a cache outside the build tree that later builds reuse.
# Emscripten's own ports need a download that Debian's frozen emcc refuses, hence this.
#
#   tools/build-web-deps.sh            builds what is missing, prints the prefix last
#   VELTO_WEB_DEPS=<dir>               another cache folder (default: $XDG_CACHE_HOME/velto-web-deps)
#
# Each library leaves a stamp named after its Debian version; a new version builds again.
set -euo pipefail

cache=${VELTO_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/velto-web-deps}
prefix=$cache/prefix
jobs=${VELTO_WEB_DEPS_JOBS:-4}
mkdir -p "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial" "$cache/src" "$prefix/lib" "$prefix/include"

log() { echo "build-web-deps: $*" >&2; }
command -v emcc >/dev/null || { log "emcc is missing (Debian package emscripten)"; exit 1; }

# A private sources list with the deb-src line the machine's own list lacks; it touches no
# system state, so the script needs no root.
echo "deb-src http://deb.debian.org/debian bookworm main" >"$cache/apt/sources.list"
apt_opts=(-o Dir::Etc::SourceList="$cache/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
          -o Dir::State::Lists="$cache/apt/lists" -o Dir::Cache="$cache/apt/cache" -o Debug::NoLocking=1
          -o APT::Sandbox::User="$(id -un)")

lists_fresh=no
source_version() {  # the Debian version of a source package
  if [ "$lists_fresh" = no ]; then
    apt-get "${apt_opts[@]}" -qq update >/dev/null
    lists_fresh=yes
  fi
  apt-cache "${apt_opts[@]}" showsrc "$1" | sed -n 's/^Version: //p' | head -1
}

unpack() {  # unpack <package> <version>: prints the unpacked source folder
  local dir=$cache/src/$1-$2
  if [ ! -d "$dir" ]; then
    (cd "$cache/src" && apt-get "${apt_opts[@]}" -qq source --download-only "$1=$2" >/dev/null &&
      dpkg-source --no-check -x --no-copy "$1_${2#*:}.dsc" "$dir" >/dev/null)
  fi
  echo "$dir"
}

build_sdl2() {
  local b=$1/build-wasm
  emcmake cmake -S "$1" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_ATOMIC=OFF >/dev/null
  cmake --build "$b" -j"$jobs" >/dev/null
  cmake --install "$b" >/dev/null
}

build_bullet() {
  local b=$1/build-wasm
  emcmake cmake -S "$1" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF >/dev/null
  cmake --build "$b" -j"$jobs" --target BulletDynamics BulletCollision LinearMath >/dev/null
  # Its install step skips the libraries unless everything was built, so they are copied.
  mkdir -p "$prefix/include/bullet"
  (cd "$1/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  cp "$b/src/BulletDynamics/libBulletDynamics.a" "$b/src/BulletCollision/libBulletCollision.a" \
     "$b/src/LinearMath/libLinearMath.a" "$prefix/lib/"
}

# libogg's and libvorbis's configure cannot find a 16-bit type under emcc, so their C files
# are compiled directly; the one generated header is written here.
compile_archive() {  # compile_archive <archive> <include flags...> -- <sources...>
  local archive=$1; shift
  local flags=()
  while [ "$1" != -- ]; do flags+=("$1"); shift; done; shift
  local objs=() src obj
  for src in "$@"; do
    obj=$cache/obj/$(basename "$archive" .a)/$(basename "$src" .c).o
    mkdir -p "$(dirname "$obj")"
    emcc -O2 "${flags[@]}" -c "$src" -o "$obj"
    objs+=("$obj")
  done
  emar rcs "$prefix/lib/$archive" "${objs[@]}"
}

build_ogg() {
  mkdir -p "$prefix/include/ogg"
  cat >"$prefix/include/ogg/config_types.h" <<'EOF'
#ifndef __CONFIG_TYPES_H__
#define __CONFIG_TYPES_H__
#include <stdint.h>
typedef int16_t ogg_int16_t;
typedef uint16_t ogg_uint16_t;
typedef int32_t ogg_int32_t;
typedef uint32_t ogg_uint32_t;
typedef int64_t ogg_int64_t;
typedef uint64_t ogg_uint64_t;
#endif
EOF
  cp "$1/include/ogg/ogg.h" "$1/include/ogg/os_types.h" "$prefix/include/ogg/"
  compile_archive libogg.a -I"$prefix/include" -- "$1/src/bitwise.c" "$1/src/framing.c"
}

build_vorbis() {
  mkdir -p "$prefix/include/vorbis"
  cp "$1"/include/vorbis/*.h "$prefix/include/vorbis/"
  local lib=$1/lib sources=()
  for f in analysis bitrate block codebook envelope floor0 floor1 info lookup lpc lsp mapping0 mdct \
           psy registry res0 sharedbook smallft synthesis vorbisfile window; do
    sources+=("$lib/$f.c")
  done
  compile_archive libvorbis.a -I"$prefix/include" -I"$lib" -Wno-everything -- "${sources[@]}"
}

for dep in libsdl2:sdl2 bullet:bullet libogg:ogg libvorbis:vorbis; do
  package=${dep%%:*}; name=${dep##*:}
  if compgen -G "$prefix/stamp-$name-*" >/dev/null && [ -z "${VELTO_WEB_DEPS_CHECK:-}" ]; then
    continue  # built once; VELTO_WEB_DEPS_CHECK=1 asks Debian whether a newer version exists
  fi
  version=$(source_version "$package")
  [ -n "$version" ] || { log "no source package $package found"; exit 1; }
  stamp=$prefix/stamp-$name-${version//[:~]/_}
  [ -e "$stamp" ] && continue
  log "building $package $version"
  start=$SECONDS
  dir=$(unpack "$package" "$version")
  "build_$name" "$dir"
  rm -f "$prefix/stamp-$name-"*
  touch "$stamp"
  log "$package built in $((SECONDS - start)) s"
done
echo "$prefix"
