#!/usr/bin/env bash
# Builds the save-reader fuzzer (clang, libFuzzer, ASan, UBSan) and runs it.
#   fuzz/run.sh [seconds]     default 20 s, the CI's short run
# The seeds in fuzz/corpus are copied to a scratch corpus, so a run never
# changes the repository. A crash leaves its input in the build folder and
# the script fails; copy it to fuzz/regressions/ once fixed, and the test
# suite replays it with the fuzzer's other finds kept there (one input per
# way a file can fail to read). Inputs go up to 128 KB: enough for a file
# whose shared strings would expand to gigabytes once read.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-20}"
build="${ZAZ_FUZZ_BUILD_DIR:-$root/build-fuzz}"
cxx="$(command -v clang++-14 || command -v clang++ || true)"
if [ -z "$cxx" ]; then
  echo "fuzz: clang++ not found (Debian packages clang and libclang-rt-14-dev)" >&2
  exit 1
fi
mkdir -p "$build/corpus" "$build/artifacts"
sources=("$root"/src/nrbf/*.cpp "$root"/src/game/save/GameDataCodec.cpp
         "$root"/fuzz/ReaderFuzzer.cpp)
binary="$build/reader_fuzzer"
needs_build=0
[ -x "$binary" ] || needs_build=1
for s in "${sources[@]}" "$root"/src/nrbf/*.h "$root"/src/game/save/*.h; do
  [ "$s" -nt "$binary" ] && needs_build=1
done
if [ "$needs_build" = 1 ]; then
  echo "fuzz: building $binary"
  "$cxx" -std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/src" "${sources[@]}" -o "$binary"
fi
cp -n "$root"/fuzz/corpus/* "$build/corpus/" 2>/dev/null || true
echo "fuzz: running for ${seconds}s"
status=0
"$binary" "$build/corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 -max_len=131072 \
  -artifact_prefix="$build/artifacts/" -print_final_stats=1 >"$build/last-run.log" 2>&1 || status=$?
tail -n 30 "$build/last-run.log"
if [ "$status" -ne 0 ]; then
  echo "fuzz: FAILED, inputs in $build/artifacts/" >&2
  exit "$status"
fi
echo "fuzz: no crash in ${seconds}s"
