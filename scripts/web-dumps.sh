#!/usr/bin/env bash
# The page's simulation against the native build's: the same seeded scripts,
# the same long bot games (zaztrace, a dump every quarter second) and the same
# recorded games (bot games recorded by the native build) are run by the
# native programs and by the web build's headless runner under node
# (zaz-headless.js: the libraries the page links, the same compiler output),
# and their outputs compared byte for byte. A difference prints its first
# differing line; the outputs that differ are kept in WEB_BUILD/dumps.
#   scripts/web-dumps.sh [NATIVE_BUILD] [WEB_BUILD]
# Settings: ZAZ_WEB_JOBS (runs side by side, default the machine's cores),
#           ZAZ_DUMP_MINUTES (each trace's length, default 10).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
native="$(realpath -m "${1:-$root/build}")"
web="$(realpath -m "${2:-$root/build-web}")"
jobs="${ZAZ_WEB_JOBS:-$(nproc)}"
minutes="${ZAZ_DUMP_MINUTES:-10}"
out="$web/dumps"
started=$SECONDS

if [ ! -f "$web/zaz-headless.js" ]; then
  echo "web-dumps: no $web/zaz-headless.js (scripts/web-build.sh builds it)" >&2
  exit 1
fi
cmake --build "$native" --parallel "$jobs" --target zaz zaztrace >/dev/null
rm -rf "$out"
mkdir -p "$out/records" "$out/native" "$out/web" "$out/results"
# The web runner reads the host's files by paths relative to its working
# folder (web/node/pre.js): every run starts from the source tree.
cd "$root"
rel() { realpath --relative-to="$root" "$1"; }

# Bot games recorded by the native build: every skill level, second chances
# paid from the game's coins and from the purse, ten-minute games, and a game
# with a death by a bomb (seed 10 at skill 2 with today's director). The
# bot's exit status 3 (a shot it judged unfair) is its own tests' business.
record() {
  local name="$1"
  shift
  "$native/zaz" bot --jobs "$jobs" --records "$out/records" --out "$out/bot-$name" "$@" >/dev/null || [ $? -eq 3 ]
}
record chances --seeds 1-2 --skills 1,2,3,4 --minutes 4 --second-chance --purse 30
record bomb --seeds 10-10 --skills 2 --minutes 8 --second-chance --purse 30
record long --seeds 5-6 --skills 3,4 --minutes 10

# One case: the same run by both builds. Writes one result line (and the
# first difference) to results/NAME; outputs that agree are removed.
run_case() {
  local name="$1" kind="$2"
  shift 2
  local n="$out/native/$name.txt" w="$out/web/$name.txt" rn=0 rw=0 extra=""
  case "$kind" in
    headless)
      "$native/zaz" headless "$@" >"$n" 2>"$n.err" || rn=$?
      node --no-experimental-fetch "$web/zaz-headless.js" headless "$@" >"$w" 2>"$w.err" || rw=$? ;;
    replay)
      "$native/zaz" replay "$1" --headless --dump >"$n" 2>"$n.err" || rn=$?
      node --no-experimental-fetch "$web/zaz-headless.js" replay "$1" --headless --dump >"$w" 2>"$w.err" || rw=$?
      extra=", $(sed -n 's/^score .* \([0-9]*\) steps$/\1/p' "$n") steps" ;;
    trace)
      "$native/tools/trace/zaztrace" "$@" >"$n" 2>"$n.err" || rn=$?
      node --no-experimental-fetch "$web/zaz-headless.js" trace "$@" >"$w" 2>"$w.err" || rw=$?
      extra=", $(awk -v m="$minutes" 'BEGIN { printf "%d", m * 3600 }') steps" ;;
  esac
  if [ "$rn" -ne 0 ] || [ "$rw" -ne 0 ]; then
    {
      echo "FAILED  $name: exit status $rn native, $rw web"
      sed 's/^/  native: /' "$n.err" | tail -n 5
      sed 's/^/  web:    /' "$w.err" | tail -n 5
    } >"$out/results/$name"
  elif cmp -s "$n" "$w"; then
    echo "same    $name ($(wc -l <"$n") lines, $(wc -c <"$n") bytes$extra)" >"$out/results/$name"
    rm -f "$n" "$w" "$n.err" "$w.err"
  else
    {
      echo "DIFFER  $name (outputs kept in $out/native and $out/web)"
      node "$root/web/node/first-difference.js" "$n" "$w"
    } >"$out/results/$name"
  fi
}

running=0
start_case() {
  run_case "$@" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
}

# The seeded scripts, with the seed and screen their headers name; two of
# them also on phones' screens, whose canvas scale is no power of two.
for script in data/scripts/shots/*.zaz data/scripts/*.zaz; do
  seed=$(sed -n 's/^# seed: *\([0-9][0-9]*\) *$/\1/p' "$script" | head -n 1)
  size=$(sed -n 's/^# size: *\([0-9]*x[0-9]*\) *$/\1/p' "$script" | head -n 1)
  start_case "script-$(basename "$script" .zaz)" headless --seed "${seed:-1}" --size "${size:-1080x1920}" \
    --script "$script"
done
for size in 1170x2532 720x1600 1440x3120; do
  start_case "script-demo-$size" headless --seed 3 --size "$size" --script data/scripts/demo.zaz
  start_case "script-tutorial-$size" headless --seed 4 --size "$size" --script data/scripts/tutorial.zaz
done
for seed in 1 7 2026 31337; do
  start_case "trace-$seed" trace --seed "$seed" --minutes "$minutes"
done
for r in "$out"/records/*.zazr; do
  start_case "replay-$(basename "$r" .zazr)" replay "$(rel "$r")"
done
wait

cat "$out"/results/*
scripts=$(ls "$out"/results | grep -c '^script-' || true)
traces=$(ls "$out"/results | grep -c '^trace-' || true)
replays=$(ls "$out"/results | grep -c '^replay-' || true)
steps=$(cat "$out"/results/* | sed -n 's/^same .*, \([0-9]*\) steps)$/\1/p' | awk '{ s += $1 } END { print s + 0 }')
bombs=$(cat "$out"/bot-*/deaths.txt | grep -c ' Bomb: ' || true)
deaths=$(cat "$out"/bot-*/deaths.txt | grep -c . || true)
echo "web-dumps: $scripts scripts, $traces traces of $minutes minutes and $replays recorded games ($deaths deaths," \
  "$bombs by a bomb); $steps steps of traces and records compared; $((SECONDS - started)) s"
if grep -q -v '^same ' "$out"/results/*; then
  echo "web-dumps: the web build's simulation differs from the native one (see above)" >&2
  exit 1
fi
