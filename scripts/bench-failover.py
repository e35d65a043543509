#!/usr/bin/env python3
"""How long zaz-board's uploads wait when a Redis Cluster master dies, for
scripts/bench-board.sh. Bounded: six redis-server nodes on loopback, one
zaz-board, one client uploading rising scores one after the other for at
most SECONDS, the board's master killed (-9) once 100 uploads are confirmed.
Prints one JSON line: uploads confirmed and failed, the window from the kill
to the next confirmed upload, the longest wait for one answer, and whether
every confirmed best was found after the failover.

  bench-failover.py ZAZ_BOARD BOARD_KEY [SECONDS]
"""
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request


def resp(port, *args):
    """One command to a Redis node; its answer as Python values (None for an error)."""
    with socket.create_connection(("127.0.0.1", port), timeout=5) as s:
        s.sendall(b"".join([f"*{len(args)}\r\n".encode()] +
                           [f"${len(str(a).encode())}\r\n{a}\r\n".encode() for a in args]))
        f = s.makefile("rb")

        def read():
            line = f.readline().rstrip(b"\r\n")
            kind, rest = line[:1], line[1:]
            if kind == b"+":
                return rest.decode()
            if kind == b"-":
                return None
            if kind == b":":
                return int(rest)
            if kind == b"$":
                n = int(rest)
                return None if n < 0 else f.read(n + 2)[:-2].decode()
            if kind == b"*":
                n = int(rest)
                return None if n < 0 else [read() for _ in range(n)]
            raise OSError("bad answer")

        return read()


def port_free(port):
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
            return True
        except OSError:
            return False


def wait_until(check, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            if check():
                return True
        except OSError:
            pass
        time.sleep(0.05)
    return False


def request(port, method, path, body=None, token=None):
    headers = {"Content-Type": "application/json"}
    if token:
        headers["Authorization"] = "Bearer " + token
    data = json.dumps(body).encode() if body is not None else None
    req = urllib.request.Request(f"http://127.0.0.1:{port}{path}", data=data, headers=headers, method=method)
    try:
        with urllib.request.urlopen(req, timeout=15) as r:
            return r.status, json.loads(r.read() or b"null")
    except urllib.error.HTTPError as e:
        return e.code, None
    except OSError:
        return 0, None


def main(board_bin, key, seconds):
    work = tempfile.mkdtemp(prefix="zaz-failover-")
    procs = []
    try:
        # Below the ephemeral range, with the bus port (+10000) free too.
        ports, base = [], 11000 + os.getpid() % 200 * 20
        while len(ports) < 6 and base < 19000:
            if port_free(base) and port_free(base + 10000):
                ports.append(base)
            base += 1
        nodes = {}
        for port in ports:
            d = os.path.join(work, str(port))
            os.makedirs(d)
            nodes[port] = subprocess.Popen(
                ["redis-server", "--port", str(port), "--bind", "127.0.0.1", "--cluster-enabled", "yes",
                 "--cluster-config-file", "nodes.conf", "--cluster-node-timeout", "1000", "--appendonly", "yes",
                 "--appendfsync", "everysec", "--save", "", "--dir", d, "--logfile", d + "/redis.log"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            procs.append(nodes[port])
            if not wait_until(lambda p=port: resp(p, "PING") == "PONG", 10):
                sys.exit("bench-failover: a node did not start")
        made = subprocess.run(["redis-cli", "--cluster", "create"] + [f"127.0.0.1:{p}" for p in ports] +
                              ["--cluster-replicas", "1", "--cluster-yes"], capture_output=True, text=True)
        if "All 16384 slots covered" not in made.stdout:
            sys.exit("bench-failover: the cluster was not made: " + made.stdout[-500:])
        for p in ports:
            wait_until(lambda p=p: "cluster_state:ok" in resp(p, "CLUSTER", "INFO"), 20)
        for p in ports:
            info = resp(p, "INFO", "replication")
            if "role:slave" in info:
                wait_until(lambda p=p: "master_link_status:up" in resp(p, "INFO", "replication"), 20)

        slot = resp(ports[0], "CLUSTER", "KEYSLOT", "zaz:{" + key + "}:scores")
        owner = next(r[2][1] for r in resp(ports[0], "CLUSTER", "SLOTS") if r[0] <= slot <= r[1])

        log = open(os.path.join(work, "board.log"), "w")
        board = subprocess.Popen([board_bin, "--store", f"redis://127.0.0.1:{ports[0]}", "--port", "0",
                                  "--bare-scores", "--rate", "0", "--register-rate", "0", "--register-per-day", "0",
                                  "--upload-rate", "0"], stdout=subprocess.PIPE, stderr=log, text=True)
        procs.append(board)
        line = board.stdout.readline()
        bport = int(line.split("http://")[1].split()[0].rsplit(":", 1)[1])

        players = []
        for i in range(20):
            status, answer = request(bport, "POST", f"/v1/boards/{key}/players", {"name": f"Joueur {i}"})
            if status != 201:
                sys.exit(f"bench-failover: registration answered {status}")
            players.append({"name": f"Joueur {i}", "token": answer["token"], "best": -1})

        lock = threading.Lock()
        state = {"confirmed": 0, "failed": 0, "longest": 0.0, "killed_at": None, "healed_at": None}
        end = time.monotonic() + seconds
        stop = threading.Event()

        def upload():
            score = 0
            while not stop.is_set() and time.monotonic() < end:
                score += 1
                p = players[score % len(players)]
                sent = time.monotonic()
                status, _ = request(bport, "POST", f"/v1/boards/{key}/scores",
                                    {"name": p["name"], "score": score}, p["token"])
                took = time.monotonic() - sent
                with lock:
                    state["longest"] = max(state["longest"], took)
                    if status == 200:
                        p["best"] = max(p["best"], score)
                        state["confirmed"] += 1
                        if state["killed_at"] and not state["healed_at"] and sent >= state["killed_at"]:
                            state["healed_at"] = time.monotonic()
                    else:
                        state["failed"] += 1

        t = threading.Thread(target=upload)
        t.start()
        wait_until(lambda: state["confirmed"] >= 100, seconds)
        with lock:
            state["longest"] = 0.0
            state["killed_at"] = time.monotonic()
        nodes[owner].send_signal(signal.SIGKILL)
        wait_until(lambda: state["healed_at"] is not None and state["confirmed"] >= 200, max(1, end - time.monotonic()))
        stop.set()
        t.join()
        lost = 0
        for p in players:
            status, answer = request(bport, "GET", f"/v1/boards/{key}/me", token=p["token"])
            entry = (answer or {}).get("entry") or {}
            if p["best"] >= 0 and entry.get("score", -1) < p["best"]:
                lost += 1
        window = state["healed_at"] - state["killed_at"] if state["healed_at"] else None
        print(json.dumps({"confirmed": state["confirmed"], "failed": state["failed"],
                          "window_seconds": round(window, 2) if window is not None else None,
                          "longest_wait_seconds": round(state["longest"], 2), "lost_bests": lost}))
    finally:
        for p in procs:
            if p.poll() is None:
                p.kill()
            p.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], float(sys.argv[3]) if len(sys.argv) > 3 else 60)
