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
"""
import json
import selectors
import socket
import sys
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
    else:
        sys.exit(__doc__)
