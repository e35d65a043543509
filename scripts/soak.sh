#!/usr/bin/env bash
# Soak: builds the game with AddressSanitizer and UndefinedBehaviorSanitizer
# and has the bot play HOURS of simulated time across seeds and skill levels.
# Fails on any sanitizer report or leak, a crash, a shot the director
# accepted without a safe move, a board table that disagreed with its
# lasers, or a death the judge calls unfair.
#   scripts/soak.sh HOURS            (e.g. 2, or 0.1 for six minutes)
#   ZAZ_SOAK_BUILD_DIR=DIR           build folder (default build-soak)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
hours="${1:?usage: $0 HOURS}"
build="${ZAZ_SOAK_BUILD_DIR:-$root/build-soak}"
jobs="$(nproc)"

# A sanitizer build folder of the test run is reused as it is; a new one
# builds the headless game alone.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAZ_SANITIZE=ON -DZAZ_WITH_SDL=OFF \
    -DZAZ_BUILD_TESTS=OFF -DZAZ_BUILD_BENCH=OFF >/dev/null
fi
grep -q '^ZAZ_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" || { echo "soak: $build is not a sanitizer build" >&2; exit 2; }
cmake --build "$build" --target zaz --parallel "$jobs" >/dev/null

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:exitcode=86"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=87"
export LSAN_OPTIONS="suppressions=$root/cmake/lsan-system-libraries.supp:print_suppressions=0"

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# A short soak plays one seed a batch with games cut to its length; a long
# one a seed per core, ten minutes a game.
per_batch="$(awk -v h="$hours" -v j="$jobs" 'BEGIN { s = int(h * 6 / 4 + 0.999); if (s < 1) s = 1; if (s > j) s = j; print s }')"
minutes="$(awk -v h="$hours" 'BEGIN { m = h * 60; if (m > 10) m = 10; if (m < 1) m = 1; print m }')"
played=0 seed=1 games=0 batch=0
start=$SECONDS
# Batches of seeds at every level until the simulated hours are played;
# games last up to ten simulated minutes (the skilled ones mostly do).
while awk -v p="$played" -v h="$hours" 'BEGIN { exit !(p < h) }'; do
  last=$((seed + per_batch - 1))
  status=0
  "$build/zaz" bot --seeds "$seed-$last" --minutes "$minutes" --skills 1,2,3,4 --jobs "$jobs" --out "$out/b$batch" \
    >"$out/summary-$batch.txt" 2>"$out/stderr-$batch.txt" || status=$?
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$out/stderr-$batch.txt" || [ "$status" -ne 0 ]; then
    cat "$out/stderr-$batch.txt" >&2
    cat "$out/summary-$batch.txt"
    echo "soak: FAILED on seeds $seed-$last (exit $status)" >&2
    exit 1
  fi
  line="$(grep "^games " "$out/summary-$batch.txt" | tail -n 1)"
  h="$(sed -n 's/.*, \([0-9.]*\) hours of play.*/\1/p' <<<"$line")"
  unfair="$(sed -n 's/.*unfair deaths \([0-9]*\).*/\1/p' <<<"$line")"
  if [ "${unfair:-0}" -gt 0 ]; then
    cat "$out/b$batch/deaths.txt" | grep UNFAIR >&2
    echo "soak: FAILED: unfair deaths on seeds $seed-$last" >&2
    exit 1
  fi
  played="$(awk -v p="$played" -v h="$h" 'BEGIN { print p + h }')"
  games=$((games + 4 * per_batch))
  seed=$((last + 1))
  batch=$((batch + 1))
done
echo "soak: clean: $games games, $played simulated hours, seeds 1-$((seed - 1)), in $((SECONDS - start)) s of wall time"
