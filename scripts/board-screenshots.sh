#!/usr/bin/env bash
# Screenshots of the leaderboard: the panel with rows from a real zaz-board,
# the loading panel, and the board's web page in headless Chromium.
#   scripts/board-screenshots.sh [OUT_DIR]   (default docs/screenshots)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZAZ_BUILD_DIR:-$root/build}"
out="${1:-$root/docs/screenshots}"
mkdir -p "$out"
work="$(mktemp -d)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$build/zaz-board" --store "sqlite:$work/board.db" --port 0 --rate 0 --register-rate 0 --bare-scores >"$work/out" 2>"$work/err" &
server_pid=$!
for _ in $(seq 200); do grep -q "listening on" "$work/out" && break; sleep 0.05; done
url="$(grep -o 'http://[0-9.:]*' "$work/out")"
key="$(grep -o 'ZAZ_LEADERBOARD_KEY:STRING=[0-9a-fA-F]*' "$build/CMakeCache.txt" | cut -d= -f2)"

i=0
for player in "Neo" "Zoé" "Kira" "Maxime" "Léa-Rose" "Tom_B" "Yuki" "Anaïs" "Dr. Pixel" "Hugo" "Sam" "Inès"; do
  i=$((i + 1))
  token="$(curl -s -X POST "$url/v1/boards/$key/players" -d "{\"name\":\"$player\"}" | python3 -c 'import json,sys; print(json.load(sys.stdin)["token"])')"
  curl -s -o /dev/null -X POST "$url/v1/boards/$key/scores" -H "Authorization: Bearer $token" \
    -d "{\"name\":\"$player\",\"score\":$(( 400 - i * 23 + (i % 3) * 5 ))}"
done

# The panel reads the embedded board (its answers come on the next frame, so
# the run is the same every time): the server's entries copied into it.
mkdir -p "$work/files"
curl -s "$url/v1/boards/$key/top" | python3 -c '
import json, sqlite3, sys
entries = json.load(sys.stdin)["entries"]
db = sqlite3.connect(sys.argv[1])
db.executescript("""CREATE TABLE entries(board TEXT NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL,
  reached INTEGER NOT NULL, PRIMARY KEY (board, name));
CREATE TABLE own(board TEXT PRIMARY KEY, name TEXT NOT NULL);""")
for e in entries:
    db.execute("INSERT INTO entries VALUES (?, ?, ?, ?)", (sys.argv[2], e["name"], e["score"], e["rank"]))
db.commit()' "$work/files/LeaderBoard.sqlite" "$key"
"$build/zaz" headless --seed 3 --data-dir "$work/files" --player-name "Zoé" \
  --script "$root/data/scripts/board/leaderboard.zaz" --screenshot "2.1:$out/leaderboard.png" >/dev/null
"$build/zaz" headless --seed 3 --script "$root/data/scripts/board/loading.zaz" \
  --screenshot "3.1:$out/loading.png" >/dev/null

flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync "--user-data-dir=$work/profile" --hide-scrollbars)
if [ "$(id -u)" -eq 0 ]; then flags+=(--no-sandbox); fi
chromium "${flags[@]}" --window-size=720,1000 "--screenshot=$out/board-page.png" "$url/" >/dev/null 2>&1
echo "board-screenshots: $out/leaderboard.png $out/loading.png $out/board-page.png"
