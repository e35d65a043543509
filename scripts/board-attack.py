#!/usr/bin/env python3
"""Bounded attacks on a zaz-board on loopback, for scripts/bench-board.sh.

Each run is capped in connections, bytes and seconds, and prints one JSON
line of what it saw. Attacking connections come from 127.1.0.0/16 so that
the honest client (127.0.0.1) is another address.

  board-attack.py hold PORT DRIP IDLE SECONDS    slow-drip and idle kept-alive connections
  board-attack.py ranges PORT COUNT              one many-range request read, COUNT left unread
  board-attack.py chunked PORT KEY MEGABYTES     one endless chunked registration
  board-attack.py headers PORT COUNT             one request with COUNT headers
  board-attack.py register PORT KEY COUNT        one new player from each of COUNT addresses
  board-attack.py flood PORT SECONDS FROM        requests as fast as one connection goes
  board-attack.py verify PORT KEY DIR SECONDS N  N connections posting game records as fast as
                                                 answered, beside honest top-100 reads and uploads
"""
import base64
import http.client
import json
import os
import selectors
import socket
import sys
import threading
import time


def connect(port, index, timeout=5):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((f"127.1.{index // 250 % 250}.{1 + index % 250}", 0))
    s.settimeout(timeout)
    s.connect(("127.0.0.1", port))
    return s


def hold(port, drips, idles, seconds):
    """Slowloris: the request line, then a header byte every 4 s; and
    connections that made one request and stay open. Cut drips reconnect."""
    sel = selectors.DefaultSelector()
    opened = cut = idle_cut = 0
    drip_socks = {}

    def open_drip(i):
        nonlocal opened
        try:
            s = connect(port, i)
            s.sendall(b"GET /v1/health HTTP/1.1\r\nHost: x\r\nX-a: ")
            s.setblocking(False)
            sel.register(s, selectors.EVENT_READ, ("drip", i))
            drip_socks[i] = s
            opened += 1
        except OSError:
            pass

    for i in range(drips):
        open_drip(i)
    # Idle connections make one request each, answered or not within 5 s in
    # all (a server whose threads are all taken answers none).
    idle_socks, waiting = [], selectors.DefaultSelector()
    for i in range(idles):
        try:
            s = connect(port, 10000 + i)
            s.sendall(b"GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n")
            s.setblocking(False)
            waiting.register(s, selectors.EVENT_READ)
            idle_socks.append(s)
        except OSError:
            pass
    answered, deadline = 0, time.monotonic() + 5
    while answered < len(idle_socks) and time.monotonic() < deadline:
        for key, _ in waiting.select(timeout=max(0.0, deadline - time.monotonic())):
            waiting.unregister(key.fileobj)
            try:
                key.fileobj.recv(4096)
            except OSError:
                pass
            answered += 1
    waiting.close()
    for i, s in enumerate(idle_socks):
        sel.register(s, selectors.EVENT_READ, ("idle", i))
    print(f"holding {len(drip_socks)} dripping and {len(idle_socks)} idle connections", file=sys.stderr, flush=True)
    end = time.monotonic() + seconds
    next_drip = time.monotonic() + 4
    while time.monotonic() < end:
        for key, _ in sel.select(timeout=min(1.0, max(0.0, end - time.monotonic()))):
            kind, i = key.data
            try:
                data = key.fileobj.recv(4096)
            except OSError:
                data = b""
            if data:
                continue
            sel.unregister(key.fileobj)
            key.fileobj.close()
            if kind == "drip":
                cut += 1
                del drip_socks[i]
                open_drip(i)
            else:
                idle_cut += 1
        if time.monotonic() >= next_drip:
            next_drip += 4
            for s in list(drip_socks.values()):
                try:
                    s.send(b"a")
                except OSError:
                    pass
    print(json.dumps({"dripping": len(drip_socks), "drips_cut": cut, "idle": len(idle_socks),
                      "idle_answered": answered, "idle_cut": idle_cut}))


def ranges(port, unread):
    header = "Range: bytes=0-" + ",0-" * 2700
    request = f"GET / HTTP/1.1\r\nHost: x\r\n{header}\r\nConnection: close\r\n\r\n".encode()
    s = connect(port, 1, timeout=30)
    s.sendall(request)
    got = 0
    while got < 64 << 20:
        chunk = s.recv(1 << 16)
        if not chunk:
            break
        got += len(chunk)
    s.close()
    held = []
    for i in range(unread):
        c = connect(port, 2 + i)
        c.sendall(request)
        held.append(c)
    time.sleep(2)  # the server builds its answers meanwhile; the bench reads its memory now
    print(json.dumps({"request_bytes": len(request), "answer_bytes": got}), flush=True)
    for c in held:
        c.close()


def chunked(port, key, megabytes):
    s = connect(port, 1, timeout=10)
    s.sendall(f"POST /v1/boards/{key}/players HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n".encode())
    piece = b"100000\r\n" + b" " * 0x100000 + b"\r\n"
    sent = 0
    try:
        for _ in range(megabytes):
            s.sendall(piece)
            sent += 1
        s.sendall(b'c\r\n{"name":"x"}\r\n0\r\n\r\n')
    except OSError:
        pass
    try:
        answer = s.recv(4096).decode(errors="replace")
    except OSError:
        answer = ""
    status = answer[9:12] if answer.startswith("HTTP/") else "none"
    print(json.dumps({"megabytes_sent": sent, "status": status}))


def headers(port, count):
    s = connect(port, 1, timeout=30)
    fields = "".join(f"X-{i}: 1\r\n" for i in range(count))
    try:
        s.sendall(f"GET /v1/health HTTP/1.1\r\nHost: x\r\n{fields}\r\n".encode())
        answer = s.recv(4096).decode(errors="replace")
    except OSError:
        answer = ""
    status = answer[9:12] if answer.startswith("HTTP/") else "none"
    print(json.dumps({"headers": count, "status": status}))


def register(port, key, count):
    """New players from `count` addresses, one each."""
    made = 0
    for i in range(count):
        body = f'{{"name":"Rotating {i}"}}'.encode()  # a name each: one name is one player's
        try:
            s = connect(port, i)
            s.sendall(f"POST /v1/boards/{key}/players HTTP/1.1\r\nHost: x\r\nContent-Length: {len(body)}\r\n"
                      "Connection: close\r\n\r\n".encode() + body)
            made += s.recv(4096).startswith(b"HTTP/1.1 201")
            s.close()
        except OSError:
            pass
    print(json.dumps({"addresses": count, "registered": made}))


def flood(port, seconds, source):
    end = time.monotonic() + seconds
    sent = refused = 0
    s = None
    while time.monotonic() < end:
        try:
            if s is None:
                s = socket.socket()
                s.bind((source, 0))
                s.settimeout(5)
                s.connect(("127.0.0.1", port))
            s.sendall(b"GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n")
            answer = s.recv(65536)
            if not answer:
                raise OSError("closed")
            sent += 1
            refused += answer.startswith(b"HTTP/1.1 429")
        except OSError:
            if s:
                s.close()
            s = None
    print(json.dumps({"requests": sent, "refused": refused}))


def percentile(values, p):
    if not values:
        return None
    ordered = sorted(values)
    return round(ordered[min(len(ordered) - 1, int(len(ordered) * p))] * 1000, 1)


def verify(port, key, folder, seconds, flooders, readers=4, honest=8):
    """A flood of replay uploads (each a real game, so each costs a whole
    verification) from `flooders` players on connections of their own, as
    fast as answered, while honest clients read the top 100 (`readers`, ten
    a second each) and `honest` players upload their own game each, in turn,
    one upload every 1.2 s."""
    records = [base64.b64encode(open(os.path.join(folder, f), "rb").read()).decode()
               for f in sorted(os.listdir(folder)) if f.endswith(".zazr")]
    if len(records) < flooders + honest:
        sys.exit(f"verify: {flooders + honest} records are needed, one a player")

    def register(name, source):
        c = http.client.HTTPConnection("127.0.0.1", port, timeout=30, source_address=(source, 0))
        c.request("POST", f"/v1/boards/{key}/players", json.dumps({"name": name}),
                  {"Content-Type": "application/json"})
        r = c.getresponse()
        body = r.read()
        c.close()
        if r.status != 201:
            sys.exit(f"verify: registration answered {r.status}")
        return json.loads(body)["token"]

    end = time.monotonic() + seconds
    lock = threading.Lock()
    seen = {"flood": {}, "upload": {}, "read": {}}
    waits = {"upload": [], "read": []}

    def run(kind, source, method, path, bodies=(None,), tokens=(None,), every=0.0):
        c = None
        turn = 0
        while time.monotonic() < end:
            body, token = bodies[turn % len(bodies)], tokens[turn % len(tokens)]
            turn += 1
            headers = {"Content-Type": "application/json"}
            if token:
                headers["Authorization"] = "Bearer " + token
            sent = time.monotonic()
            try:
                if c is None:
                    c = http.client.HTTPConnection("127.0.0.1", port, timeout=30, source_address=(source, 0))
                c.request(method, path, body, headers)
                r = c.getresponse()
                r.read()
                status = r.status
                if r.getheader("Connection", "").lower() == "close":
                    c.close()
                    c = None
            except OSError:
                status = 0
                if c:
                    c.close()
                c = None
            took = time.monotonic() - sent
            with lock:
                seen[kind][status] = seen[kind].get(status, 0) + 1
                if kind in waits:
                    waits[kind].append(took)
            # Honest clients keep to a pace a player's game would; the flood does not.
            if every > took:
                time.sleep(every - took)

    flooding, honest_threads = [], []
    for i in range(flooders):
        token = register(f"Flood {i}", f"127.1.{i // 250}.{1 + i % 250}")
        body = json.dumps({"name": f"Flood {i}", "replay": records[honest + i]})
        flooding.append(threading.Thread(
            target=run, args=("flood", f"127.1.{i // 250}.{1 + i % 250}", "POST", f"/v1/boards/{key}/replays",
                              [body], [token])))
    # Honest players upload their own game each, in turn, as players finishing games would.
    tokens = [register(f"Honest {i}", "127.0.0.1") for i in range(honest)]
    bodies = [json.dumps({"name": f"Honest {i}", "replay": records[i]}) for i in range(honest)]
    honest_threads.append(threading.Thread(
        target=run, args=("upload", "127.0.0.1", "POST", f"/v1/boards/{key}/replays", bodies, tokens, 1.2)))
    for i in range(readers):
        honest_threads.append(threading.Thread(
            target=run, args=("read", f"127.0.0.{2 + i}", "GET", f"/v1/boards/{key}/top", (None,), (None,), 0.1)))
    # The flood runs in a process of its own, so that its threads do not
    # slow the honest clients' own (one interpreter runs one thread at once).
    counts, child = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(counts)
        for t in flooding:
            t.start()
        for t in flooding:
            t.join()
        os.write(child, json.dumps(seen["flood"]).encode())
        os._exit(0)
    os.close(child)
    for t in honest_threads:
        t.start()
    for t in honest_threads:
        t.join()
    with os.fdopen(counts) as f:
        seen["flood"] = {int(k): v for k, v in json.loads(f.read() or "{}").items()}
    os.waitpid(pid, 0)
    print(json.dumps({
        "flood_accepted": seen["flood"].get(200, 0), "flood_refused": seen["flood"].get(429, 0),
        "flood_other": sum(n for s, n in seen["flood"].items() if s not in (200, 429)),
        "uploads_accepted": seen["upload"].get(200, 0), "uploads_refused": seen["upload"].get(429, 0),
        "uploads_other": sum(n for s, n in seen["upload"].items() if s not in (200, 429)),
        "upload_p50_ms": percentile(waits["upload"], 0.5), "upload_p99_ms": percentile(waits["upload"], 0.99),
        "reads": sum(seen["read"].values()), "reads_failed": sum(n for s, n in seen["read"].items() if s != 200),
        "read_p50_ms": percentile(waits["read"], 0.5), "read_p99_ms": percentile(waits["read"], 0.99)}))


if __name__ == "__main__":
    mode, args = sys.argv[1], sys.argv[2:]
    if mode == "hold":
        hold(int(args[0]), int(args[1]), int(args[2]), float(args[3]))
    elif mode == "ranges":
        ranges(int(args[0]), int(args[1]))
    elif mode == "chunked":
        chunked(int(args[0]), args[1], int(args[2]))
    elif mode == "headers":
        headers(int(args[0]), int(args[1]))
    elif mode == "register":
        register(int(args[0]), args[1], int(args[2]))
    elif mode == "flood":
        flood(int(args[0]), float(args[1]), args[2])
    elif mode == "verify":
        verify(int(args[0]), args[1], args[2], float(args[3]), int(args[4]))
    else:
        sys.exit(__doc__)
