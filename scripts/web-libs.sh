#!/usr/bin/env bash
# The libraries the page links, built for the browser with emscripten from
# Debian's own source packages: SDL2, FreeType, SDL2_ttf, SDL2_image (its
# built-in PNG code, no libpng) and SQLite's single-file build.
#
#   scripts/web-libs.sh PREFIX
#
# Versions and the sources' checksums are pinned below; PREFIX/.stamp names
# what was built, so a second run with the same pins does nothing.
# emscripten's own ports are not used: they download at build time.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
prefix="$(mkdir -p "$1" && cd "$1" && pwd)"
jobs="${ZAZ_WEB_JOBS:-$(nproc)}"

# package=version, then the upstream tarball's sha256.
pins=(
  "libsdl2=2.26.5+dfsg-1 libsdl2_2.26.5+dfsg.orig.tar.gz b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3"
  "freetype=2.12.1+dfsg-5+deb12u4 freetype_2.12.1+dfsg.orig.tar.xz 7dedb6b9adf331559daea614a83b8de42a753e685ec8e1c4bdb4529eb880b0d1"
  "libsdl2-ttf=2.20.1+dfsg-2 libsdl2-ttf_2.20.1+dfsg.orig.tar.xz 89a5712f569ef3444b3388561eaa3cfa2ddfe2551c3146efac774a88c2e2e8af"
  "libsdl2-image=2.6.3+dfsg-1 libsdl2-image_2.6.3+dfsg.orig.tar.gz 6ab05c624f6c7a5d2701e36d6b16079be8c6445fca29f6f0a85eb8e746b4b3d6"
  "sqlite3=3.40.1-2+deb12u2 sqlite3_3.40.1.orig.tar.xz aaa776260ab4dc976db34aa7891819484c8676b5b2783123ebc6301e2ca5d655"
)
stamp="$(printf '%s\n' "${pins[@]}" | cat - "${BASH_SOURCE[0]}" | sha256sum | cut -c1-16)"
if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$stamp" ]; then
  exit 0
fi

export NODE_PATH=/usr/share/nodejs  # emscripten's tools need Debian's node modules
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# apt-get source needs deb-src entries; a fresh machine has only binary ones.
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "web-libs: adding the source entries of the machine's Debian suites"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/debian-src.list >/dev/null
  fi
  $sudo apt-get update -qq
fi

src="$prefix/src"
rm -rf "$src" "$prefix/lib" "$prefix/include"
mkdir -p "$src"
cd "$src"
for pin in "${pins[@]}"; do
  read -r package tarball sum <<<"$pin"
  echo "web-libs: fetching $package"
  apt-get source --download-only -qq "$package" 2>/dev/null >/dev/null ||
    { echo "web-libs: cannot fetch the source of $package (is that version still in the archive?)" >&2; exit 1; }
  echo "$sum  $tarball" | sha256sum -c --quiet - ||
    { echo "web-libs: $tarball does not match its pinned checksum" >&2; exit 1; }
  dsc="$(ls "${package%%=*}"_*.dsc)"
  dpkg-source --no-check -x "$dsc" >/dev/null
done
dir_of() { find "$src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1; }

cmake_lib() {  # NAME SOURCE_DIR CMAKE_ARGS...
  local name="$1" dir="$2"
  shift 2
  echo "web-libs: building $name"
  emcmake cmake -S "$dir" -B "$src/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$src/build-$name.log" 2>&1 ||
    { tail -n 30 "$src/build-$name.log" >&2; exit 1; }
  cmake --build "$src/build-$name" --parallel "$jobs" >>"$src/build-$name.log" 2>&1 &&
    cmake --install "$src/build-$name" >>"$src/build-$name.log" 2>&1 ||
    { tail -n 30 "$src/build-$name.log" >&2; exit 1; }
}

cmake_lib sdl2 "$(dir_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
cmake_lib freetype "$(dir_of freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_lib sdl2-ttf "$(dir_of libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
cmake_lib sdl2-image "$(dir_of libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON

# SQLite's single-file build is made from its tree by a host tool (tclsh).
echo "web-libs: building sqlite3"
sqlite="$(dir_of sqlite3)"
mkdir -p "$src/build-sqlite3"
(cd "$src/build-sqlite3" && "$sqlite/configure" >/dev/null && make -j "$jobs" sqlite3.c >/dev/null 2>&1) ||
  { echo "web-libs: cannot make sqlite3.c (needs tclsh)" >&2; exit 1; }
mkdir -p "$prefix/lib" "$prefix/include"
emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$src/build-sqlite3/sqlite3.c" -o "$src/build-sqlite3/sqlite3.o"
emar rcs "$prefix/lib/libsqlite3.a" "$src/build-sqlite3/sqlite3.o"
cp "$src/build-sqlite3/sqlite3.h" "$prefix/include/"

rm -rf "$src"
echo "$stamp" >"$prefix/.stamp"
echo "web-libs: built into $prefix"
