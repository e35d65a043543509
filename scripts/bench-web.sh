#!/usr/bin/env bash
# The page's figures (./zaz.sh bench): its first frame after a cold
# navigation on loopback and the bytes before it, the frame's own time in
# headless Chromium at 540 x 960 beside the native window's on the menu
# (under Xvfb), and the page's size by part, as built and as sent (gzip).
#   scripts/bench-web.sh [NATIVE_BUILD] [WEB_BUILD]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
native="$(realpath -m "${1:-$root/build}")"
web="$(realpath -m "${2:-$root/build-web}")"
site="$web/site"

"$root/scripts/web-test.sh" "$native" "$web" --bench

# The native window on the same menu, its frames timed the same way.
work="$(mktemp -d)"
xvfb=""
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
. "$root/scripts/xvfb.sh"
start_xvfb
native_line="$(DISPLAY="$display" ZAZ_NO_AUDIO=1 "$native/zaz" --frames 360 --data-dir "$work/save" --verbose 2>&1 |
  grep -o '[0-9.]* ms of their own a frame' | tail -n 1)"
echo "native frame's own time at 540 x 960 (Xvfb, menu): ${native_line%% *} ms"

size() { stat -c %s "$@" | awk '{ s += $1 } END { printf "%.2f", s / 1e6 }'; }
gz() { cat "$@" | gzip -9 | wc -c | awk '{ printf "%.2f", $1 / 1e6 }'; }
voice=("$site"/voice/*.wav)
echo "page size (MB, as built / gzip):"
echo "  code  (zaz.wasm, zaz.js, index.html, sw.js): $(size "$site/zaz.wasm" "$site/zaz.js" "$site/index.html" "$site/sw.js") / $(gz "$site/zaz.wasm" "$site/zaz.js" "$site/index.html" "$site/sw.js")"
echo "  data  (zaz.data: scene, scripts, font, art sizes): $(size "$site/zaz.data") / $(gz "$site/zaz.data")"
echo "  voice (${#voice[@]} files, 22 kHz mono, after the first frame): $(size "${voice[@]}") / $(gz "${voice[@]}")"
echo "  icons and manifest: $(size "$site"/icons/*.png "$site/manifest.webmanifest")"
