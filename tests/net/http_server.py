#!/usr/bin/python3
"""A tiny HTTP(S) server for the transport's tests, on 127.0.0.1.

    http_server.py --log FILE [--user U --password P] [--token T]
                   [--tls CERT KEY] [--host-name NAME]

Prints "PORT n" once it listens, then serves until killed. Every request
is logged to FILE as one JSON line: the method, the path, the body's
length, how many requests were being answered at once, and what the
Authorization header was ("none", or its scheme and
whether it was right: "basic:good", "digest:bad", ...), never its value.

Paths:
  /ok                   200 "ok"
  /echo                 200, JSON of the method, body length, Content-Type
  /status/CODE          CODE (with Retry-After: 1 for 503 and 429)
  /big/N, /chunked/N    N bytes, with a Content-Length or chunked
  /gzip/N               N zero bytes, gzip-compressed
  /headers/N            200 with N headers more
  /redirect/CODE?to=URL CODE with Location: URL
  /slow/MS              waits MS milliseconds, then 200
  /basic, /digest       200 with the right user and password, else 401
                        asking for that scheme
  /any                  401 offering Digest and Basic; 200 with either
  /bearer               200 with the right token, else 401
"""

import argparse
import base64
import gzip
import hashlib
import http.server
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse
import urllib.request

ARGS = None
LOG_LOCK = threading.Lock()
IN_FLIGHT = [0]  # requests being answered now, for the tests of parallel sending
NONCE = os.urandom(8).hex()
REALM = "tests"


def md5(text):
    return hashlib.md5(text.encode()).hexdigest()


def parse_digest(value):
    fields = {}
    for part in urllib.request.parse_http_list(value):
        if "=" in part:
            key, _, val = part.partition("=")
            fields[key.strip()] = val.strip().strip('"')
    return fields


def check_auth(header, method):
    """What the Authorization header was: 'none' or 'scheme:good|bad'."""
    if not header:
        return "none"
    scheme, _, value = header.partition(" ")
    scheme = scheme.lower()
    if scheme == "basic":
        try:
            user, _, password = base64.b64decode(value).decode().partition(":")
        except Exception:
            return "basic:bad"
        return "basic:good" if (user, password) == (ARGS.user, ARGS.password) else "basic:bad"
    if scheme == "digest":
        f = parse_digest(value)
        ha1 = md5("%s:%s:%s" % (ARGS.user, REALM, ARGS.password))
        ha2 = md5("%s:%s" % (method, f.get("uri", "")))
        if f.get("qop"):
            want = md5("%s:%s:%s:%s:%s:%s" % (ha1, f.get("nonce"), f.get("nc"), f.get("cnonce"), f.get("qop"), ha2))
        else:
            want = md5("%s:%s:%s" % (ha1, f.get("nonce"), ha2))
        good = f.get("username") == ARGS.user and f.get("nonce") == NONCE and f.get("response") == want
        return "digest:good" if good else "digest:bad"
    if scheme == "bearer":
        return "bearer:good" if value == ARGS.token else "bearer:bad"
    return scheme + ":bad"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, code, body=b"", headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def handle_any(self):
        with LOG_LOCK:
            IN_FLIGHT[0] += 1
            self.in_flight = IN_FLIGHT[0]
        try:
            self.handle_counted()
        finally:
            with LOG_LOCK:
                IN_FLIGHT[0] -= 1

    def handle_counted(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        url = urllib.parse.urlsplit(self.path)
        parts = url.path.strip("/").split("/")
        auth = check_auth(self.headers.get("Authorization"), self.command)
        with LOG_LOCK, open(ARGS.log, "a") as log:
            log.write(json.dumps({"method": self.command, "path": url.path, "body": len(body),
                                  "auth": auth, "in_flight": self.in_flight}) + "\n")
        head = parts[0]
        if head == "ok":
            self.answer(200, b"ok")
        elif head == "echo":
            self.answer(200, json.dumps({"method": self.command, "body": len(body),
                                         "type": self.headers.get("Content-Type"),
                                         "expect": self.headers.get("Expect")}).encode())
        elif head == "status":
            code = int(parts[1])
            extra = [("Retry-After", "1")] if code in (503, 429) else []
            self.answer(code, b"status", extra)
        elif head == "big":
            self.answer(200, b"x" * int(parts[1]))
        elif head == "chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            left = int(parts[1])
            while left > 0:
                n = min(left, 65536)
                self.wfile.write(b"%x\r\n" % n + b"x" * n + b"\r\n")
                left -= n
            self.wfile.write(b"0\r\n\r\n")
        elif head == "headers":
            self.answer(200, b"many", [("X-H%d" % i, "v") for i in range(int(parts[1]))])
        elif head == "gzip":
            # N zero bytes, sent gzip-compressed: a small answer that
            # inflates past any cap.
            packed = gzip.compress(b"\0" * int(parts[1]))
            self.answer(200, packed, [("Content-Encoding", "gzip")])
        elif head == "redirect":
            # Without a target it sends the client back to itself, for ever.
            target = urllib.parse.parse_qs(url.query).get("to", [url.path])[0]
            self.answer(int(parts[1]), b"", [("Location", target)])
        elif head == "slow":
            time.sleep(int(parts[1]) / 1000)
            self.answer(200, b"slow")
        elif head in ("basic", "digest", "any", "bearer"):
            want = {"basic": ("basic",), "digest": ("digest",), "any": ("basic", "digest"),
                    "bearer": ("bearer",)}[head]
            if auth.endswith(":good") and auth.split(":")[0] in want:
                self.answer(200, b"welcome")
                return
            challenges = []
            if "digest" in want:
                challenges.append('Digest realm="%s", nonce="%s", qop="auth", algorithm=MD5' % (REALM, NONCE))
            if "basic" in want:
                challenges.append('Basic realm="%s"' % REALM)
            if "bearer" in want:
                challenges.append('Bearer realm="%s"' % REALM)
            self.answer(401, b"who are you", [("WWW-Authenticate", c) for c in challenges])
        else:
            self.answer(404, b"not here")

    do_GET = do_PUT = do_POST = do_DELETE = do_HEAD = do_PROPFIND = do_REPORT = handle_any


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--token", default="")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    ARGS = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if ARGS.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(ARGS.tls[0], ARGS.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
