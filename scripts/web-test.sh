#!/usr/bin/env bash
# The page in headless Chromium (web/test/page-test.js): builds it first
# (scripts/web-build.sh), compares its simulation's dumps with the native
# build's (scripts/web-dumps.sh), installs playwright-core from the lock file
# into the web build (it drives the machine's Chromium; no browser is
# downloaded).
#   scripts/web-test.sh [NATIVE_BUILD] [WEB_BUILD] [--bench]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
native="$(realpath -m "${1:-$root/build}")"
web="$(realpath -m "${2:-$root/build-web}")"
shift $(( $# < 2 ? $# : 2 ))
mkdir -p "$web"
"$root/scripts/web-build.sh" "$native" "$web" >"$web/web-build.log" 2>&1 ||
  { tail -n 40 "$web/web-build.log" >&2; echo "web-test: the page did not build (see $web/web-build.log)" >&2; exit 1; }
# The page's simulation against the native one, on the same seeded scripts
# and recorded games (left out of the page's figures, --bench).
if [ "${1:-}" != --bench ]; then "$root/scripts/web-dumps.sh" "$native" "$web"; fi
tools="$web/browser-test"
if ! cmp -s "$root/web/test/package-lock.json" "$tools/package-lock.json" || [ ! -d "$tools/node_modules/playwright-core" ]; then
  mkdir -p "$tools"
  cp "$root/web/test/package.json" "$root/web/test/package-lock.json" "$tools/"
  (cd "$tools" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
fi
out="${ZAZ_WEB_SHOTS:-$web/screenshots}"
mkdir -p "$out"
# Served by our own server when the native build has it, which the page
# then plays against (on the game's board, the build's key).
board=""
if [ -x "$native/zaz-board" ]; then board="$native/zaz-board"; fi
key="$(sed -n 's/^ZAZ_LEADERBOARD_KEY:STRING=//p' "$native/CMakeCache.txt")"
PLAYWRIGHT="$tools" ZAZ_BOARD="$board" ZAZ_BOARD_KEY="$key" ZAZ_GAME="$native/zaz" node "$root/web/test/page-test.js" "$web/site" "$out" "$@"
