#!/usr/bin/env bash
# Shows that two revisions play the same game: builds each one apart, runs
# long seeded games (tools/trace: a bot that plays, dies, buys second chances
# and goes back to the menu, the dump printed every quarter second) and the
# screenshot scripts of data/scripts/shots, and compares the outputs byte for
# byte. For rewrites that must not move anything.
#
# Usage: scripts/same-behaviour.sh BEFORE [AFTER]   (AFTER: HEAD)
# Settings: SEEDS (default "1 7 2026 31337"), MINUTES (default 10),
#           WORK (default a fresh folder under /tmp). The outputs are kept
#           there for a look; the two builds (about 1.4 GB) are removed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
before="${1:?usage: scripts/same-behaviour.sh BEFORE [AFTER]}"
after="${2:-HEAD}"
seeds="${SEEDS:-1 7 2026 31337}"
minutes="${MINUTES:-10}"
work="${WORK:-$(mktemp -d /tmp/zaz-same.XXXXXX)}"
jobs="${JOBS:-6}"

# Builds one revision into $work/NAME and leaves its outputs in $work/NAME/out.
run_revision() {
  local name="$1" rev="$2"
  local src="$work/$name/src" build="$work/$name/build" out="$work/$name/out"
  rm -rf "$src" "$out"
  mkdir -p "$src" "$out"
  git -C "$root" archive "$rev" | tar -x -C "$src"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAZ_BUILD_TESTS=OFF \
    -DZAZ_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$jobs" --target zaz zaztrace >/dev/null
  for seed in $seeds; do
    "$build/tools/trace/zaztrace" --seed "$seed" --minutes "$minutes" >"$out/trace-$seed.txt"
  done
  for script in "$src"/data/scripts/shots/*.zaz; do
    local base seed args=()
    base="$(basename "$script" .zaz)"
    seed=$(sed -n 's/^# seed: *\([0-9][0-9]*\) *$/\1/p' "$script" | head -n 1)
    while read -r at file; do
      args+=(--screenshot "$at:$out/$file")
    done < <(sed -n 's/^# shot: *//p' "$script")
    "$build/zaz" headless --seed "${seed:-1}" --script "$script" "${args[@]}" >"$out/shots-$base.txt"
  done
}

# Each build is over a gigabyte: a run leaves only the outputs behind.
trap 'rm -rf "$work/before/src" "$work/before/build" "$work/after/src" "$work/after/build"' EXIT

echo "same-behaviour: $before against $after in $work (seeds $seeds, $minutes minutes each)"
run_revision before "$before"
run_revision after "$after"

status=0
for f in "$work"/before/out/*; do
  name="$(basename "$f")"
  other="$work/after/out/$name"
  if [ ! -f "$other" ]; then
    echo "MISSING $name"
    status=1
  elif cmp -s "$f" "$other"; then
    echo "same    $name ($(wc -c <"$f") bytes)"
  else
    echo "DIFFER  $name: $(cmp "$f" "$other" | head -n 1)"
    status=1
  fi
done
for f in "$work"/after/out/*; do
  [ -f "$work/before/out/$(basename "$f")" ] || { echo "EXTRA   $(basename "$f")"; status=1; }
done
exit "$status"
