#!/usr/bin/env bash
# Regenerates the pictures in docs/screenshots/ from the game's own headless
# runner: builds `zaz`, then runs every data/scripts/shots/*.zaz with the
# seed and the shots its header names:
#
#   # seed: N
#   # size: WIDTHxHEIGHT          (optional; 1080x1920 when left out)
#   # shot: SECONDS FILE.png      (one line per picture)
#
# Usage: scripts/screenshots.sh [OUT_DIR]   (default docs/screenshots)
# The build folder is the one ./zaz.sh uses (ZAZ_BUILD_DIR, default build/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZAZ_BUILD_DIR:-$root/build}"
out="${1:-$root/docs/screenshots}"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target zaz
mkdir -p "$out"

failed=0
for script in "$root"/data/scripts/shots/*.zaz; do
  seed=$(sed -n 's/^# seed: *\([0-9][0-9]*\) *$/\1/p' "$script" | head -n 1)
  size=$(sed -n 's/^# size: *\([0-9][0-9]*x[0-9][0-9]*\) *$/\1/p' "$script" | head -n 1)
  args=()
  if [ -n "$size" ]; then args+=(--size "$size"); fi
  files=()
  while read -r at file; do
    args+=(--screenshot "$at:$out/$file")
    files+=("$out/$file")
    rm -f "$out/$file"
  done < <(sed -n 's/^# shot: *//p' "$script")
  if [ -z "$seed" ] || [ ${#files[@]} -eq 0 ]; then
    echo "screenshots: $(basename "$script") names no seed or no shot" >&2
    failed=1
    continue
  fi
  if ! "$build/zaz" headless --seed "$seed" --script "$script" "${args[@]}" >/dev/null; then
    echo "screenshots: $(basename "$script") failed" >&2
    failed=1
    continue
  fi
  for f in "${files[@]}"; do
    if [ -s "$f" ]; then
      echo "$f"
    else
      echo "screenshots: $(basename "$script") made no $(basename "$f")" >&2
      failed=1
    fi
  done
done
exit "$failed"
