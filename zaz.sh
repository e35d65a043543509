#!/usr/bin/env bash
# One entry point: ./zaz.sh play | test | build | bench | package | web | web-test | headless ARGS...
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${ZAZ_BUILD_DIR:-$root/build}"
cmd="${1:-play}"
shift || true

configure() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}
compile() { cmake --build "$build" --parallel "$(nproc)" "$@"; }

case "$cmd" in
  setup)
    "$root/scripts/setup.sh" ;;
  build)
    "$root/scripts/setup.sh"; configure; compile ;;
  play)
    "$root/scripts/setup.sh"; configure; compile --target zaz
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
      exec "$build/zaz" "$@"
    else
      echo "No display found: running a short headless game instead (set DISPLAY to play in a window)."
      exec "$build/zaz" headless --seed 1 --script "$root/data/scripts/demo.zaz"
    fi ;;
  test)
    "$root/scripts/setup.sh"
    configure -DZAZ_WERROR=ON
    compile
    ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$(nproc)"
    if [ -x "$root/fuzz/run.sh" ]; then "$root/fuzz/run.sh" 20; fi
    "$root/scripts/check-package.sh" "$build"
    # The game as a browser page, played in headless Chromium on a phone's
    # viewport, served by zaz-board (the libraries built once into
    # build/web-libs); ZAZ_WEB_RUN=0 leaves it out.
    if [ "${ZAZ_WEB_RUN:-1}" != 0 ]; then
      ZAZ_WEB_JOBS="$(nproc)" "$root/scripts/web-test.sh" "$build" "${ZAZ_WEB_BUILD_DIR:-$root/build-web}"
    fi
    # Every suite once more under AddressSanitizer and UBSan, in a build of
    # its own; ZAZ_SANITIZER_RUN=0 leaves it out. Warnings are the normal
    # build's to judge: the instrumented code gets false ones from g++.
    if [ "${ZAZ_SANITIZER_RUN:-1}" != 0 ]; then
      asan="${ZAZ_ASAN_BUILD_DIR:-$root/build-asan}"
      # -O1 and line tables only: half the compile time of -O2 -g, the same
      # reports with file and line (a two-core machine pays for every flag).
      cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAZ_WERROR=OFF \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DZAZ_SANITIZE=ON -DZAZ_BUILD_BENCH=OFF >/dev/null
      cmake --build "$asan" --parallel "$(nproc)"
      UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "$asan" --output-on-failure --timeout 900 -j "$(nproc)"
      # A few simulated minutes of bot play in the same build.
      ZAZ_SOAK_BUILD_DIR="$asan" "$root/scripts/soak.sh" 0.1
    fi ;;
  package)
    "$root/scripts/setup.sh"; configure; compile
    (cd "$build" && cpack -G DEB) ;;
  bench)
    "$root/scripts/setup.sh"; configure; compile
    for b in "$build"/bench/bench_*; do echo "== $(basename "$b")"; "$b" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true; done
    echo "== zaz-board under wrk"; "$root/scripts/bench-board.sh" "$build"
    echo "== the page"; ZAZ_WEB_JOBS="$(nproc)" "$root/scripts/bench-web.sh" "$build" "${ZAZ_WEB_BUILD_DIR:-$root/build-web}" ;;
  web)
    # The game as a browser page in build-web/site (scripts/web-build.sh).
    "$root/scripts/setup.sh"
    ZAZ_WEB_JOBS="$(nproc)" "$root/scripts/web-build.sh" "$build" "${ZAZ_WEB_BUILD_DIR:-$root/build-web}" ;;
  web-test)
    # The page in headless Chromium on a phone's viewport (scripts/web-test.sh);
    # screenshots in build-web/screenshots.
    "$root/scripts/setup.sh"
    ZAZ_WEB_JOBS="$(nproc)" "$root/scripts/web-test.sh" "$build" "${ZAZ_WEB_BUILD_DIR:-$root/build-web}" ;;
  headless)
    "$root/scripts/setup.sh"; configure; compile --target zaz
    exec "$build/zaz" headless "$@" ;;
  *)
    echo "usage: $0 play|test|build|bench|package|web|web-test|headless ARGS" >&2; exit 2 ;;
esac
