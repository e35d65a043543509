#!/usr/bin/env bash
# The window and sound suites, repeated, on a machine made busy on purpose:
# what CI meets on a shared two-core runner. Everything (tests and load) is
# pinned to the same cores, so the rest of the machine is left alone.
#   scripts/loaded-tests.sh [CORES] [REPEATS]    e.g. scripts/loaded-tests.sh 0,1 5
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZAZ_BUILD_DIR:-$root/build}"
cores="${1:-0,1}"
repeats="${2:-5}"
command -v stress-ng >/dev/null || { echo "loaded-tests: stress-ng is missing (scripts/setup.sh)" >&2; exit 1; }
count=$(taskset -c "$cores" nproc)
# Two busy workers per core, a disk writer and a memory churner; stopped on exit.
taskset -c "$cores" stress-ng --cpu $((2 * count)) --hdd 1 --hdd-bytes 64M --vm 1 --vm-bytes 128M --quiet &
load=$!
trap 'kill "$load" 2>/dev/null; wait "$load" 2>/dev/null || true' EXIT
taskset -c "$cores" ctest --test-dir "$build" -L 'window|content' --repeat "until-fail:$repeats" -j "$count" \
  --output-on-failure --timeout 600
