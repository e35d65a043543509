#!/usr/bin/env bash
# Load benchmark of zaz-board with wrk: top-100 reads and uploads, on SQLite
# and on Redis, 64 connections each, everything on loopback. Prints a table.
#   scripts/bench-board.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${ZAZ_BUILD_DIR:-$root/build}}"
seconds="${2:-10}"
server="$build/zaz-board"
for tool in wrk redis-server curl; do
  command -v "$tool" >/dev/null || { echo "bench-board: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
[ -x "$server" ] || { echo "bench-board: build zaz-board first ($server)" >&2; exit 1; }

work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

key="$(grep -o 'ZAZ_LEADERBOARD_KEY:STRING=[0-9a-fA-F]*' "$build/CMakeCache.txt" | cut -d= -f2)"
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_for() { for _ in $(seq 200); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done; echo "bench-board: $1 never said $2" >&2; cat "$1" >&2; exit 1; }

redis_port="$(free_port)"
redis-server --port "$redis_port" --bind 127.0.0.1 --save '' --appendonly no --dir "$work" >"$work/redis.log" 2>&1 &
pids+=($!)
wait_for "$work/redis.log" "Ready to accept connections"

start_server() {  # name store
  "$server" --store "$2" --port 0 --threads 96 --rate 0 --register-rate 0 --upload-rate 0 >"$work/$1.out" 2>"$work/$1.err" &
  pids+=($!)
  wait_for "$work/$1.out" "listening on"
  grep -o 'http://[0-9.:]*' "$work/$1.out"
}

# 200 players with a score each, and their tokens for the upload script.
seed() {  # url name
  local tokens="$work/$2.tokens"
  : >"$tokens"
  for i in $(seq 1 200); do
    token="$(curl -s -X POST "$1/v1/boards/$key/players" -d "{\"name\":\"Joueur $i\"}" | python3 -c 'import json,sys; print(json.load(sys.stdin)["token"])')"
    curl -s -o /dev/null -X POST "$1/v1/boards/$key/scores" -H "Authorization: Bearer $token" -d "{\"name\":\"Joueur $i\",\"score\":$((i * 7 % 1000))}"
    echo "$token" >>"$tokens"
  done
  {
    echo "local tokens = {"
    sed 's/.*/"&",/' "$tokens"
    echo "}"
    cat <<LUA
local n = 0
request = function()
  n = n + 1
  local t = tokens[(n % #tokens) + 1]
  local body = '{"name":"Joueur","score":' .. (n % 100000) .. '}'
  return wrk.format("POST", "/v1/boards/$key/scores", {["Authorization"] = "Bearer " .. t, ["Content-Type"] = "application/json"}, body)
end
LUA
  } >"$work/$2-upload.lua"
}

# wrk's requests per second and 99th percentile latency.
run() {  # url [script]
  local out
  if [ -n "${2:-}" ]; then out="$(wrk -t4 -c64 -d"${seconds}s" --latency -s "$2" "$1")"
  else out="$(wrk -t4 -c64 -d"${seconds}s" --latency "$1")"; fi
  local rps p99 errors
  rps="$(echo "$out" | awk '/Requests\/sec/ {print $2}')"
  p99="$(echo "$out" | awk '$1 == "99%" {print $2}')"
  errors="$(echo "$out" | awk '/Non-2xx/ {print $NF}')"
  echo "$rps|$p99|${errors:-0}"
}

sqlite_url="$(start_server sqlite "sqlite:$work/board.db")"
redis_url="$(start_server redis "redis://127.0.0.1:$redis_port")"
seed "$sqlite_url" sqlite
seed "$redis_url" redis

printf '\n| store | request | connections | requests/s | p99 latency | non-2xx |\n|---|---|---|---|---|---|\n'
for store in sqlite redis; do
  url="${store}_url"
  url="${!url}"
  IFS='|' read -r rps p99 err < <(run "$url/v1/boards/$key/top?limit=100")
  printf '| %s | top 100 | 64 | %s | %s | %s |\n' "$store" "$rps" "$p99" "$err"
  IFS='|' read -r rps p99 err < <(run "$url" "$work/$store-upload.lua")
  printf '| %s | upload | 64 | %s | %s | %s |\n' "$store" "$rps" "$p99" "$err"
done
echo "($(nproc) cores, ${seconds} s a run, wrk -t4 -c64 on the same machine)"
