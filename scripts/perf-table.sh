#!/usr/bin/env bash
# Prints the performance table: each figure of ours beside its yardstick
# (a bare SDL window, the machine's load) as a Markdown table.
#   scripts/perf-table.sh [BUILD_DIR]     (needs Xvfb for the window rows,
#                                          xdotool for the still panel's)
# WINDOW_ONLY=1 prints the window rows alone.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
zaz="$build/zaz" bare="$build/tools/sdlbare/sdlbare"
for f in "$zaz" "$bare" "$build/bench/bench_frame"; do
  [ -x "$f" ] || { echo "perf-table: $f is missing (build first)" >&2; exit 2; }
done
work="$(mktemp -d)"
xvfb=""
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
. "$root/scripts/xvfb.sh"
start_xvfb
export DISPLAY="$display" ZAZ_NO_AUDIO=1

median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# CPU share of a core from second 4 to 14 of a run, and its resident memory at 10 s.
window_costs() {
  "$@" >/dev/null 2>&1 &
  local pid=$! a b rss
  sleep 4; a=$(ticks $pid)
  sleep 6; rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status")
  sleep 4; b=$(ticks $pid)
  kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true
  awk -v t=$((b - a)) -v hz="$(getconf CLK_TCK)" -v r="$rss" 'BEGIN { printf "%.1f %.0f\n", 100 * t / hz / 10, r / 1024 }'
}
# CPU share of a core over 10 s with the window on the pause page, a still
# panel: a save that has seen the tutorial, the play key, then Escape.
still_cpu() {
  command -v xdotool >/dev/null || { echo "-"; return; }
  local save="$work/still" pid wid a b
  mkdir -p "$save"
  printf '%s' '{"soundOn": true, "musicOn": true, "ZazOn": true, "AlreadyPlayed": true, "PlayerName": "perf",
    "UnlockedSkinName": ["Classique"], "MoneyCount": 0, "BestScore": 0, "ActualSkinName": "Classique",
    "TotalScore": 0, "TotalMoney": 0, "TotalGame": 0, "TraveledDistance": 0, "LaserDeath": 0, "VoidDeath": 0}' \
    >"$work/still.json"
  "$zaz" save write "$work/still.json" "$save/GD" >/dev/null
  "$zaz" --data-dir "$save" >/dev/null 2>&1 &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --pid $pid 2>/dev/null | head -n 1)
  if [ -z "$wid" ]; then
    kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true
    echo "-"; return
  fi
  xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || true
  sleep 2; xdotool key --window "$wid" Return  # the menu's play request
  sleep 3; xdotool key --window "$wid" Escape  # the pause page
  sleep 2; a=$(ticks $pid)
  sleep 10; b=$(ticks $pid)
  kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true
  awk -v t=$((b - a)) -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f\n", 100 * t / hz / 10 }'
}
# Milliseconds from start to exit, median of N runs; the shell's own clock,
# so no helper process is timed with the program.
elapsed() {
  local n=$1 s e
  shift
  for _ in $(seq "$n"); do
    s=$EPOCHREALTIME; "$@" >/dev/null 2>&1 || true; e=$EPOCHREALTIME
    awk -v s="$s" -v e="$e" 'BEGIN { printf "%.1f\n", (e - s) * 1000 }'
  done | median
}
launch() { elapsed 5 "$@"; }  # a one-frame run

read -r ours_cpu ours_rss < <(window_costs "$zaz" --data-dir "$work/save1")
read -r bare_cpu bare_rss < <(window_costs "$bare")
read -r _ picture_rss < <(window_costs "$bare" --picture)
ours_still=$(still_cpu)
ours_launch=$(launch "$zaz" --frames 1 --data-dir "$work/save2")
bare_launch=$(launch "$bare" --frames 1)
picture_launch=$(launch "$bare" --frames 1 --picture)

echo "| figure | ours | yardstick | ratio |"
echo "|---|---|---|---|"
echo "| window on the menu, CPU (% of a core, 10 s under Xvfb) | $ours_cpu | $bare_cpu (bare SDL window) | $(ratio "$ours_cpu" "$bare_cpu") |"
echo "| window on the pause page, a still panel, CPU (% of a core, 10 s) | $ours_still | $bare_cpu (bare SDL window) | $(ratio "$ours_still" "$bare_cpu") |"
echo "| resident memory 10 s after launch (MB) | $ours_rss | $bare_rss (bare SDL window) | $(ratio "$ours_rss" "$bare_rss") |"
echo "| resident memory 10 s after launch (MB) | $ours_rss | $picture_rss (bare SDL window drawing one picture) | $(ratio "$ours_rss" "$picture_rss") |"
echo "| launch, one frame and exit (ms, median of 5) | $ours_launch | $bare_launch (bare SDL window) | $(ratio "$ours_launch" "$bare_launch") |"
echo "| launch, one frame and exit (ms, median of 5) | $ours_launch | $picture_launch (bare SDL window drawing one picture) | $(ratio "$ours_launch" "$picture_launch") |"
if [ -n "${WINDOW_ONLY:-}" ]; then
  echo
  echo "Load average while measured: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores."
  exit 0
fi

headless=$(elapsed 9 "$zaz" headless --seed 1 --script "$root/data/scripts/demo.zaz")
frame_run="$("$build/bench/bench_frame" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_color=false 2>/dev/null)"
frame="$(grep median <<<"$frame_run" || true)"
f99=$(awk '/NineByNine\/iterations.*median/ { print $2 }' <<<"$frame")
f99late=$(awk '/NineByNineLate.*median/ { print $2 }' <<<"$frame")
allocs=$(grep -o 'allocs_per_frame=[0-9.]*' <<<"$frame" | head -n 1 | cut -d= -f2)
# The benchmark fails its run when a timed frame allocates: say so.
if failed=$(grep -m 1 -o "[0-9]* heap allocations in the timed frames" <<<"$frame_run"); then
  allocs="failed: $failed"
fi

echo "| headless demo script, start to exit (ms, median of 9) | $headless | 15 (goal) | $(ratio "$headless" 15) |"
echo "| simulated 9 x 9 frame (µs) | $f99 | 3 (goal) | $(ratio "$f99" 3) |"
echo "| simulated 9 x 9 frame, six lasers a shot (µs) | $f99late | 5 (goal) | $(ratio "$f99late" 5) |"
echo "| heap allocations per 9 x 9 frame | $allocs | 0 (goal) | - |"
nocolor() { sed 's/\x1b\[[0-9;]*m//g'; }
# The two anchored benchmarks print their own closing tables.
for b in tween_anchor save; do
  if [ -x "$build/bench/bench_$b" ]; then
    echo
    echo '```'
    "$build/bench/bench_$b" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null | nocolor |
      sed -n '/against tweeny\|Same record/,$p'
    echo '```'
  fi
done
echo
echo "Load average while measured: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores."
