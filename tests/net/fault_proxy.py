#!/usr/bin/python3
"""A proxy that spoils some requests between a client and an HTTP server.

    fault_proxy.py --target PORT --log FILE [--seed N] [--rate R]
                   [--faults F,F,...] [--script A,A,...] [--delay SECONDS]
                   [--retry-after SECONDS [--retry-after-date]]

Listens on 127.0.0.1 on a free port (prints "PORT n" once it listens) and
forwards each request to 127.0.0.1:PORT. Per request it does one action:

  forward        pass the request on and the answer back
  cut-request    read half the request, then close the connection: the
                 server never sees it
  cut-response   pass the request on, then send back half the answer and
                 close: the server has done it, the client does not know
  delay          pass the request on, then hold the answer for --delay
                 seconds (past the client's time limit) before sending it
  500            answer 500 itself
  503            answer 503 with Retry-After: --retry-after
  429            answer 429 with Retry-After: --retry-after
                 (--retry-after-date: as the HTTP date that many seconds on)

The actions of the first requests come from --script, in order; after it,
each request is spoilt with probability --rate by one of --faults, chosen
by a random generator seeded with --seed, so a run can be repeated. Every
action is logged to FILE as a JSON line (request number, method, path,
action), for the test to check what happened. Each answer closes its
connection. Python's standard library only.
"""

import argparse
import email.utils
import json
import random
import socket
import socketserver
import sys
import threading
import time

ARGS = None
LOCK = threading.Lock()
STATE = {"count": 0, "random": None, "script": []}
ALL_FAULTS = ["cut-request", "cut-response", "delay", "500", "503", "429"]


def next_action():
    with LOCK:
        number = STATE["count"]
        STATE["count"] += 1
        if number < len(STATE["script"]):
            return number, STATE["script"][number]
        rng = STATE["random"]
        if rng.random() < ARGS.rate:
            return number, rng.choice(ARGS.faults)
        return number, "forward"


def log(entry):
    with LOCK, open(ARGS.log, "a") as f:
        f.write(json.dumps(entry) + "\n")


def read_request(stream):
    """The request's head (bytes, up to the blank line) and body, or None."""
    head = b""
    while not head.endswith(b"\r\n\r\n"):
        line = stream.readline(65537)
        if not line:
            return None
        head += line
        if len(head) > 1 << 20:
            return None
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    body = stream.read(length) if length else b""
    return head, body


def with_close(head):
    """The head with its Connection header replaced by Connection: close."""
    lines = [l for l in head.split(b"\r\n") if l and not l.lower().startswith(b"connection:")]
    return b"\r\n".join(lines + [b"Connection: close", b"", b""])


def forward(head, body):
    with socket.create_connection(("127.0.0.1", ARGS.target)) as upstream:
        upstream.sendall(with_close(head) + body)
        chunks = []
        while True:
            data = upstream.recv(65536)
            if not data:
                break
            chunks.append(data)
    answer = b"".join(chunks)
    end = answer.find(b"\r\n\r\n")
    if end < 0:
        return answer
    return with_close(answer[:end + 4]) + answer[end + 4:]


def own_answer(code, reason, retry_after=None):
    extra = b""
    if retry_after is not None and ARGS.retry_after_date:
        when = email.utils.formatdate(time.time() + retry_after, usegmt=True)
        extra = b"Retry-After: %s\r\n" % when.encode()
    elif retry_after is not None:
        extra = b"Retry-After: %d\r\n" % retry_after
    body = reason.encode()
    return (b"HTTP/1.1 %d %s\r\nContent-Length: %d\r\nConnection: close\r\n%s\r\n" %
            (code, reason.encode(), len(body), extra)) + body


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        number, action = next_action()
        if action == "cut-request":
            # Read only part of it, then hang up.
            self.rfile.readline(65537)
            log({"n": number, "action": action})
            return
        request = read_request(self.rfile)
        if request is None:
            log({"n": number, "action": "no-request"})
            return
        head, body = request
        first = head.split(b"\r\n", 1)[0].decode("latin-1").split(" ")
        entry = {"n": number, "method": first[0], "path": first[1] if len(first) > 1 else "", "action": action}
        log(entry)
        if action == "500":
            self.wfile.write(own_answer(500, "Internal Server Error"))
        elif action in ("503", "429"):
            reason = "Service Unavailable" if action == "503" else "Too Many Requests"
            self.wfile.write(own_answer(int(action), reason, ARGS.retry_after))
        elif action == "cut-response":
            answer = forward(head, body)
            self.wfile.write(answer[:max(1, len(answer) // 2)])
        elif action == "delay":
            answer = forward(head, body)
            time.sleep(ARGS.delay)
            try:
                self.wfile.write(answer)
            except OSError:
                pass  # the client gave up, as it should
        else:
            self.wfile.write(forward(head, body))


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--target", type=int, required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--rate", type=float, default=0.0)
    parser.add_argument("--faults", default=",".join(ALL_FAULTS))
    parser.add_argument("--script", default="")
    parser.add_argument("--delay", type=float, default=3.0)
    parser.add_argument("--retry-after", type=int, default=1)
    parser.add_argument("--retry-after-date", action="store_true")
    ARGS = parser.parse_args()
    ARGS.faults = [f for f in ARGS.faults.split(",") if f]
    for fault in ARGS.faults:
        if fault not in ALL_FAULTS:
            parser.error("unknown fault " + fault)
    STATE["random"] = random.Random(ARGS.seed)
    STATE["script"] = [a for a in ARGS.script.split(",") if a]
    server = Server(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
