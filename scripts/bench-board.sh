#!/usr/bin/env bash
# Load benchmark of zaz-board with wrk: top-100 reads and uploads, on SQLite
# and on Redis, 64 connections each, everything on loopback. Prints a table.
# Then the attacks (scripts/board-attack.py, all bounded): slow-drip and idle
# connections while wrk reads, many ranges, an endless chunked body, a flood
# of headers, registrations from rotating addresses, a flood through the
# shipped nginx front (when nginx is installed) and a flood of game records
# to verify, each on a fresh server whose
# peak memory is read from /proc; and a Redis Cluster master killed under
# uploads (scripts/bench-failover.py). ZAZ_BOARD_BEFORE=PATH[:PATH...] runs
# everything against older builds of zaz-board too, each beside this one in
# the same run (a shared machine's load changes from minute to minute).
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

# A Redis of its own for each server measured: one board's names are its
# players', and one server's load is not the other's.
start_redis() {  # name: sets redis_port
  redis_port="$(free_port)"
  redis-server --port "$redis_port" --bind 127.0.0.1 --save '' --appendonly no --dir "$work" >"$work/$1-redis.log" 2>&1 &
  pids+=($!)
  wait_for "$work/$1-redis.log" "Ready to accept connections"
}

supports() { "$1" --help 2>&1 | grep -q -- "$2"; }
start_server() {  # binary name store
  local extra=(--rate 0 --register-rate 0 --upload-rate 0)
  supports "$1" --register-per-day && extra+=(--register-per-day 0)
  # The HTTP path and the store under load: bare numbers (a replay's own cost
  # is bench_replay's).
  supports "$1" --bare-scores && extra+=(--bare-scores)
  "$1" --store "$3" --port 0 "${extra[@]}" >"$work/$2.out" 2>"$work/$2.err" &
  pids+=($!)
  wait_for "$work/$2.out" "listening on"
}
url_of() { grep -o 'http://[0-9.:]*' "$work/$1.out"; }

# 200 players with a score each, and their tokens for the upload script.
seed() {  # url name
  local tokens="$work/$2.tokens"
  : >"$tokens"
  # One kept-alive connection for all of them: a process per request took
  # minutes on a loaded machine.
  python3 - "$1" "$key" >"$tokens" <<'PY'
import http.client, json, sys, urllib.parse
url, key = urllib.parse.urlsplit(sys.argv[1]), sys.argv[2]
c = http.client.HTTPConnection(url.hostname, url.port, timeout=30)
def post(path, body, token=None):
    headers = {"Content-Type": "application/json"}
    if token:
        headers["Authorization"] = "Bearer " + token
    c.request("POST", f"/v1/boards/{key}/{path}", json.dumps(body), headers)
    r = c.getresponse()
    return r.status, r.read()
for i in range(1, 201):
    status, body = post("players", {"name": f"Joueur {i}"})
    token = json.loads(body)["token"]
    post("scores", {"name": f"Joueur {i}", "score": i * 7 % 1000}, token)
    print(token)
PY
  {
    echo "local tokens = {"
    sed 's/.*/"&",/' "$tokens"
    echo "}"
    cat <<LUA
local n = 0
request = function()
  n = n + 1
  local i = (n % #tokens) + 1
  local t = tokens[i]
  local body = '{"name":"Joueur ' .. i .. '","score":' .. (n % 100000) .. '}'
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

labels=(now)
binaries=("$server")
if [ -n "${ZAZ_BOARD_BEFORE:-}" ]; then
  # PATH or PATH:PATH...: each older build measured beside this one, in turn.
  IFS=: read -ra befores <<<"$ZAZ_BOARD_BEFORE"
  labels=() binaries=()
  for b in "${befores[@]}"; do
    labels+=("$([ "${#befores[@]}" = 1 ] && echo before || echo "before$((${#labels[@]} + 1))")")
    binaries+=("$b")
  done
  labels+=(now) binaries+=("$server")
fi
declare -A urls
for i in "${!labels[@]}"; do
  l="${labels[$i]}"
  # Started here, not in a command substitution, so the clean-up knows them.
  start_server "${binaries[$i]}" "$l-sqlite" "sqlite:$work/$l-board.db"
  start_redis "$l"
  start_server "${binaries[$i]}" "$l-redis" "redis://127.0.0.1:$redis_port"
  urls[$l-sqlite]="$(url_of "$l-sqlite")"
  urls[$l-redis]="$(url_of "$l-redis")"
  seed "${urls[$l-sqlite]}" "$l-sqlite"
  seed "${urls[$l-redis]}" "$l-redis"
done

printf '\n| server | store | request | connections | requests/s | p99 latency | non-2xx |\n|---|---|---|---|---|---|---|\n'
for store in sqlite redis; do
  for l in "${labels[@]}"; do
    url="${urls[$l-$store]}"
    IFS='|' read -r rps p99 err < <(run "$url/v1/boards/$key/top?limit=100")
    printf '| %s | %s | top 100 | 64 | %s | %s | %s |\n' "$l" "$store" "$rps" "$p99" "$err"
  done
  for l in "${labels[@]}"; do
    url="${urls[$l-$store]}"
    IFS='|' read -r rps p99 err < <(run "$url" "$work/$l-$store-upload.lua")
    printf '| %s | %s | upload | 64 | %s | %s | %s |\n' "$l" "$store" "$rps" "$p99" "$err"
  done
done
echo "($(nproc) cores, ${seconds} s a run, wrk -t4 -c64 on the same machine)"

attack="$root/scripts/board-attack.py"
start_attacked() {  # binary name extra...: sets a_pid a_port
  local bin="$1" name="$2"
  shift 2
  "$bin" --store "sqlite:$work/$name.db" --port 0 "$@" >"$work/$name.out" 2>"$work/$name.err" &
  a_pid=$!
  pids+=("$a_pid")
  wait_for "$work/$name.out" "listening on"
  a_port="$(grep -o 'http://[0-9.:]*' "$work/$name.out" | sed 's/.*://')"
}
peak_mb() { awk '/VmHWM/ {printf "%.0f", $2 / 1024}' "/proc/$1/status"; }
stop_attacked() { kill "$a_pid" 2>/dev/null || true; wait "$a_pid" 2>/dev/null || true; }
field() { python3 -c "import json,sys; print(json.loads(sys.argv[1]).get(sys.argv[2], ''))" "$1" "$2"; }

attacks() {  # label binary extra...
  local label="$1" bin="$2" out hold
  shift 2
  start_attacked "$bin" "$label-slow" --rate 0 "$@"
  python3 "$attack" hold "$a_port" 2000 500 $((seconds + 8)) >"$work/hold.json" 2>"$work/hold.err" &
  hold=$!
  wait_for "$work/hold.err" "holding"
  IFS='|' read -r rps p99 err < <(run "http://127.0.0.1:$a_port/v1/boards/$key/top?limit=100")
  local mem
  mem="$(peak_mb "$a_pid")"
  wait "$hold" || true
  out="$(cat "$work/hold.json")"
  printf '| %s | 2,000 slow-drip + 500 idle kept-alive, wrk reading top 100 | %s req/s, p99 %s, non-2xx %s; drips cut at their deadline %s times, %s of %s idle answered | %s MB |\n' \
    "$label" "${rps:-0}" "${p99:-none}" "${err:-0}" "$(field "$out" drips_cut)" "$(field "$out" idle_answered)" "$(field "$out" idle)" "$mem"
  stop_attacked

  start_attacked "$bin" "$label-ranges" --rate 0 "$@"
  out="$(python3 "$attack" ranges "$a_port" 8)"
  printf '| %s | Range with 2,700 parts on / (one read, 8 left unread) | %s bytes asked, %s bytes answered | %s MB |\n' \
    "$label" "$(field "$out" request_bytes)" "$(field "$out" answer_bytes)" "$(peak_mb "$a_pid")"
  stop_attacked

  start_attacked "$bin" "$label-chunked" --rate 0 --register-rate 0 "$@"
  out="$(python3 "$attack" chunked "$a_port" "$key" 64)"
  printf '| %s | 64 MB chunked registration | status %s after %s MB sent | %s MB |\n' \
    "$label" "$(field "$out" status)" "$(field "$out" megabytes_sent)" "$(peak_mb "$a_pid")"
  stop_attacked

  start_attacked "$bin" "$label-headers" --rate 0 "$@"
  out="$(python3 "$attack" headers "$a_port" 50000)"
  printf '| %s | 50,000 headers | status %s | %s MB |\n' "$label" "$(field "$out" status)" "$(peak_mb "$a_pid")"
  stop_attacked

  start_attacked "$bin" "$label-rotating" "$@"
  out="$(python3 "$attack" register "$a_port" "$key" 3000)"
  printf '| %s | registrations from 3,000 addresses (12 /24s) | %s made | %s MB |\n' \
    "$label" "$(field "$out" registered)" "$(peak_mb "$a_pid")"
  stop_attacked

  command -v nginx >/dev/null || { echo "| $label | flood through nginx | nginx not installed | |"; return; }
  local proxy_args=()
  "$bin" --help 2>&1 | grep -q -- --trusted-proxy && proxy_args=(--trusted-proxy 127.0.0.1/32)
  start_attacked "$bin" "$label-proxy" "${proxy_args[@]}" "$@"
  local front="$work/nginx-$label" nport
  mkdir -p "$front"
  nport="$(free_port)"
  sed -e "s/server 127.0.0.1:8080;/server 127.0.0.1:$a_port;/" -e "s/listen 80;/listen 127.0.0.1:$nport;/" \
    "$root/packaging/nginx/zaz-board.conf" >"$front/site.conf"
  {
    [ "$(id -u)" = 0 ] && echo "user root;"
    echo "daemon off; worker_processes 1; pid $front/nginx.pid; error_log stderr notice;"
    echo "events { worker_connections 1024; }"
    echo "http { access_log off;"
    for t in client_body proxy fastcgi uwsgi scgi; do echo "  ${t}_temp_path $front/$t;"; done
    echo "  include $front/site.conf; }"
  } >"$front/nginx.conf"
  nginx -p "$front" -c "$front/nginx.conf" 2>"$front/err.log" &
  local npid=$!
  pids+=("$npid")
  wait_for "$front/err.log" "start worker process"
  python3 "$attack" flood "$nport" 5 127.0.7.1 >"$work/flood.json" &
  local flooder=$! honest=0
  for _ in $(seq 10); do
    [ "$(curl -s -o /dev/null -w '%{http_code}' --interface 127.0.7.2 "http://127.0.0.1:$nport/v1/health")" = 200 ] && honest=$((honest + 1))
    sleep 0.3
  done
  wait "$flooder" || true
  out="$(cat "$work/flood.json")"
  printf '| %s | flood through nginx from one address (5 s) | flooder %s of %s refused; honest client %s of 10 answered | %s MB |\n' \
    "$label" "$(field "$out" refused)" "$(field "$out" requests)" "$honest" "$(peak_mb "$a_pid")"
  kill "$npid" 2>/dev/null || true
  wait "$npid" 2>/dev/null || true
  stop_attacked
}

# The verification queue under a flood of replay uploads, each a real
# ten-minute game the bot played (so each costs a whole verification): 16
# players posting as fast as answered beside honest top-100 readers and
# honest players uploading a game each. Four HTTP threads, as a machine of
# up to four cores runs; with the shipped limits and with every limit off
# (as many tokens and addresses as it takes). The records are this build's
# game's: an older build whose game differs refuses them (422, "otherwise").
flood() {  # label binary
  local out limits
  if [ ! -d "$work/replays" ]; then
    "$build/zaz" bot --seeds 1-24 --minutes 10 --skills 4 --records "$work/replays" >/dev/null
  fi
  for limits in shipped off; do
    local extra=(--threads 4 --register-rate 0 --register-per-day 0)
    [ "$limits" = off ] && extra+=(--rate 0 --upload-rate 0)
    start_attacked "$2" "$1-flood-$limits" "${extra[@]}"
    out="$(python3 "$attack" verify "$a_port" "$key" "$work/replays" "$seconds" 16)"
    printf '| %s | replay flood, limits %s | flood: %s taken, %s refused (429), %s otherwise answered; honest uploads: %s taken, %s refused, %s otherwise answered, p50 %s ms, p99 %s ms; top-100 reads: %s, %s failed, p50 %s ms, p99 %s ms | %s MB |\n' \
      "$1" "$limits" "$(field "$out" flood_accepted)" "$(field "$out" flood_refused)" "$(field "$out" flood_other)" \
      "$(field "$out" uploads_accepted)" "$(field "$out" uploads_refused)" "$(field "$out" uploads_other)" \
      "$(field "$out" upload_p50_ms)" "$(field "$out" upload_p99_ms)" "$(field "$out" reads)" \
      "$(field "$out" reads_failed)" "$(field "$out" read_p50_ms)" "$(field "$out" read_p99_ms)" "$(peak_mb "$a_pid")"
    stop_attacked
  done
}

printf '\n| server | attack | what the honest side and the attacker saw | server peak memory |\n|---|---|---|---|\n'
for i in "${!labels[@]}"; do attacks "${labels[$i]}" "${binaries[$i]}"; done
for i in "${!labels[@]}"; do flood "${labels[$i]}" "${binaries[$i]}"; done
echo "(every attack on loopback from 127.1.0.0/16 and 127.0.7.0/24, the honest side from 127.0.0.1)"

# A Redis Cluster's master killed under uploads (six nodes on loopback).
if command -v redis-cli >/dev/null; then
  printf '\n| server | master killed under uploads | uploads confirmed / failed | from the kill to the next confirmed upload | longest wait for an answer | confirmed bests lost |\n|---|---|---|---|---|---|\n'
  for i in "${!labels[@]}"; do
    out="$(python3 "$root/scripts/bench-failover.py" "${binaries[$i]}" "$key" 60)"
    printf '| %s | 3 masters, 3 replicas | %s / %s | %s s | %s s | %s |\n' "${labels[$i]}" "$(field "$out" confirmed)" \
      "$(field "$out" failed)" "$(field "$out" window_seconds)" "$(field "$out" longest_wait_seconds)" "$(field "$out" lost_bests)"
  done
fi
