#!/usr/bin/env bash
# The game as a browser page, in SITE (default build-web/site):
#   scripts/web-build.sh [NATIVE_BUILD] [WEB_BUILD]
# The native build makes the assets (voice, art sizes, icon); the libraries
# come from Debian's sources (scripts/web-libs.sh, cached under the native
# build); em++ builds the game, and its headless runs for node
# (zaz-headless.js, which scripts/web-dumps.sh compares with the native
# build); the page, its manifest, service worker and the voice (22 kHz mono
# for the web) are put beside it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
native="$(realpath -m "${1:-$root/build}")"
web="$(realpath -m "${2:-$root/build-web}")"
site="$web/site"
jobs="${ZAZ_WEB_JOBS:-$(nproc)}"
export NODE_PATH=/usr/share/nodejs  # emscripten's tools need Debian's node modules

cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$native" --parallel "$jobs" --target art_sizes zaz_icons voice_files
ZAZ_WEB_JOBS="$jobs" "$root/scripts/web-libs.sh" "$native/web-libs"
# The header-only libraries, from Debian's packages (nothing of the build
# machine's include folder may reach the page's compiler).
cp -r /usr/include/nlohmann /usr/include/fast_float /usr/include/CLI "$native/web-libs/include/"

emcmake cmake -S "$root" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DZAZ_WERROR=ON \
  -DZAZ_WEB_PREFIX="$native/web-libs" -DZAZ_HOST_BUILD="$native" \
  -DZAZ_BUILD_TESTS=OFF -DZAZ_BUILD_BENCH=OFF >/dev/null
cmake --build "$web" --parallel "$jobs" --target zaz zaz-headless

rm -rf "$site"
mkdir -p "$site/icons" "$site/voice"
cp "$web/zaz.js" "$web/zaz.wasm" "$web/zaz.data" "$root/web/index.html" "$root/web/manifest.webmanifest" "$site/"
for size in 256 512; do
  cp "$native/icons/hicolor/${size}x${size}/apps/"*.png "$site/icons/icon-$size.png"
done
# The voice at 22 kHz, mono, 16 bits: under half the build's files, and the
# game's mixer takes any rate.
for wav in "$native/assets/voice/"*.wav; do
  [ -e "$wav" ] || continue
  sox "$wav" -r 22050 -c 1 -b 16 "$site/voice/$(basename "$wav")"
done
# The service worker's cache is named after this build's files.
build_id="$(cat "$site/zaz.js" "$site/zaz.wasm" "$site/zaz.data" "$site/index.html" | sha256sum | cut -c1-12)"
sed "s/@BUILD@/$build_id/" "$root/web/sw.js" >"$site/sw.js"
echo "web: the page is in $site ($(du -sh "$site" | cut -f1))"
