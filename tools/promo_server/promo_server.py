#!/usr/bin/env python3
"""A local promotion server for tests and for playing the game with promotion content.

Serves the two promotion documents and the three pictures (made by the asset generator into
<build>/promo_server/promotion/), and can be told to fail in the ways a real server fails.
Only listens on 127.0.0.1. Standard library only. See docs/promotion-server.md.

    promo_server.py --pictures build/promo_server/promotion [--port N] [--fault MODE[:TARGET]]...

It prints "listening on PORT" on standard output once it accepts connections (with --port 0,
the default, the system picks a free port). Targets: exit, rules, exit-picture,
new-apps-picture, promotion-picture, documents, pictures, all (the default).
"""

import argparse
import os
import socket
import signal
import struct
import sys
import threading
import time
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

EXIT_PATH = "/quorvane_extra/universal/back_exit.xml"
RULES_PATH = "/quorvane_extra/universal/start_universal_landscape.txt"
PICTURE_PATHS = {
    "/pictures/exitImage.png": ("exit-picture", "exitImage.png"),
    "/pictures/newImage.png": ("new-apps-picture", "newImage.png"),
    "/pictures/adImage.png": ("promotion-picture", "adImage.png"),
}
FAULTS = ("not-found", "server-error", "refuse", "hang", "slow", "cut-off", "not-picture",
          "oversized", "redirect-file", "huge-picture")
TARGETS = ("exit", "rules", "exit-picture", "new-apps-picture", "promotion-picture",
           "documents", "pictures", "all")
OVERSIZED_BYTES = 9 * 1024 * 1024  # more than the game takes for a picture
SLOW_PIECES = 20


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


_huge_picture = None


def huge_picture():
    """A complete, valid PNG of 4096 x 4096 black pixels: some 16 KB to send, 64 MiB once decoded."""
    global _huge_picture
    if _huge_picture is None:
        side = 4096
        rows = bytes(side + 1) * side  # each row: filter byte 0, then grey 0
        _huge_picture = (b"\x89PNG\r\n\x1a\n" +
                         png_chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0)) +
                         png_chunk(b"IDAT", zlib.compress(rows, 9)) + png_chunk(b"IEND", b""))
    return _huge_picture


def exit_document(base):
    return ("<ids>net.quorvane.moon,net.quorvane.cars,net.quorvane.whale,net.quorvane.bloom"
            "</ids><img>%s/pictures/exitImage.png</img>" % base)


def rules_document(base, switches=("on", "on"), timing=("1", "4", "2")):
    return ("first=%s|second=%s|" % switches + "useCase=%s|load=%s|show=%s" % timing +
            "|newApps=net.quorvane.dress,net.quorvane.stars,net.quorvane.garden,net.quorvane.fish"
            "|newImage=%s/pictures/newImage.png|promoted=net.quorvane.dressparty"
            "|promoImage=%s/pictures/adImage.png" % (base, base))


def covers(target, name):
    if target == "all" or target == name:
        return True
    if target == "documents":
        return name in ("exit", "rules")
    if target == "pictures":
        return name.endswith("-picture")
    return False


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "PromoServer/1"

    def log_message(self, fmt, *args):
        if self.server.verbose:
            sys.stderr.write("promo_server: %s\n" % (fmt % args))

    def fault_for(self, name):
        for mode, target in self.server.faults:
            if covers(target, name):
                return mode
        return None

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        self.server.count(path)
        base = "http://127.0.0.1:%d" % self.server.server_address[1]
        if path == EXIT_PATH:
            name, body, kind = "exit", exit_document(base).encode(), "text/xml"
        elif path == RULES_PATH:
            name, kind = "rules", "text/plain"
            body = rules_document(base, self.server.switches, self.server.timing).encode()
        elif path in PICTURE_PATHS:
            name, file_name = PICTURE_PATHS[path]
            with open(os.path.join(self.server.pictures, file_name), "rb") as picture:
                body, kind = picture.read(), "image/png"
        else:
            self.answer(404, b"not here\n", "text/plain")
            return
        self.serve(self.fault_for(name), body, kind)

    def serve(self, fault, body, kind):
        if fault is None:
            self.answer(200, body, kind)
        elif fault == "not-found":
            self.answer(404, b"not found\n", "text/plain")
        elif fault == "server-error":
            self.answer(500, b"server error\n", "text/plain")
        elif fault == "refuse":
            # Reset the connection without a word.
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                       struct.pack("ii", 1, 0))
            self.close_connection = True
        elif fault == "hang":
            self.server.stopped.wait()
            self.close_connection = True
        elif fault == "slow":
            self.headers_for(200, len(body), kind)
            piece = max(1, len(body) // SLOW_PIECES)
            for start in range(0, len(body), piece):
                if self.server.stopped.wait(self.server.slow_seconds / SLOW_PIECES):
                    break
                self.wfile.write(body[start:start + piece])
                self.wfile.flush()
        elif fault == "cut-off":
            self.headers_for(200, len(body), kind)
            self.wfile.write(body[:len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
        elif fault == "not-picture":
            self.answer(200, b"<html><body>this is not a picture</body></html>\n", kind)
        elif fault == "oversized":
            self.headers_for(200, OVERSIZED_BYTES, kind)
            chunk = body[:8] + bytes(64 * 1024 - 8)
            sent = 0
            try:
                while sent < OVERSIZED_BYTES:
                    self.wfile.write(chunk[:OVERSIZED_BYTES - sent])
                    sent += len(chunk)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
        elif fault == "huge-picture":
            self.answer(200, huge_picture(), "image/png")
        elif fault == "redirect-file":
            self.send_response(302)
            self.send_header("Location", "file:///etc/passwd")
            self.send_header("Content-Length", "0")
            self.end_headers()

    def headers_for(self, status, length, kind):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(length))
        self.end_headers()

    def answer(self, status, body, kind):
        self.headers_for(status, len(body), kind)
        self.wfile.write(body)


class PromoServer(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, port, pictures, faults, slow_seconds, verbose, request_log,
                 switches=("on", "on"), timing=("1", "4", "2")):
        super().__init__(("127.0.0.1", port), Handler)
        self.switches = switches
        self.timing = timing
        self.request_log = request_log
        self.pictures = pictures
        self.faults = faults
        self.slow_seconds = slow_seconds
        self.verbose = verbose
        self.stopped = threading.Event()
        self.lock = threading.Lock()
        self.requests = {}

    def handle_error(self, request, client_address):
        # The game cancels requests under way when it ends or relaunches: not a server fault.
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            return
        super().handle_error(request, client_address)

    def count(self, path):
        with self.lock:
            self.requests[path] = self.requests.get(path, 0) + 1
            if self.request_log:
                with open(self.request_log, "a") as log:
                    log.write("GET %s\n" % path)


def fault_argument(text):
    mode, _, target = text.partition(":")
    target = target or "all"
    if mode not in FAULTS:
        raise argparse.ArgumentTypeError("unknown fault %r (one of %s)" % (mode, ", ".join(FAULTS)))
    if target not in TARGETS:
        raise argparse.ArgumentTypeError(
            "unknown target %r (one of %s)" % (target, ", ".join(TARGETS)))
    return mode, target


def switches_argument(text):
    switches = tuple(text.split(","))
    if len(switches) != 2 or any(switch not in ("on", "off") for switch in switches):
        raise argparse.ArgumentTypeError("switches are FIRST,SECOND, each on or off")
    return switches


def timing_argument(text):
    timing = tuple(text.split(","))
    if len(timing) != 3 or any("|" in value for value in timing):
        raise argparse.ArgumentTypeError("timing is USECASE,LOAD,SHOW")
    return timing


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0, help="0: a free port")
    parser.add_argument("--pictures", required=True, help="folder with the three pictures")
    parser.add_argument("--fault", type=fault_argument, action="append", default=[],
                        metavar="MODE[:TARGET]", help="modes: " + ", ".join(FAULTS))
    parser.add_argument("--slow-seconds", type=float, default=2.0,
                        help="how long a slow body takes (default 2)")
    parser.add_argument("--verbose", action="store_true", help="log every request")
    parser.add_argument("--until-stdin-closes", action="store_true",
                        help="stop when standard input ends (the test that started it is gone)")
    parser.add_argument("--request-log", metavar="FILE",
                        help="append a line \"GET PATH\" to FILE for every request")
    parser.add_argument("--switches", type=switches_argument, default=("on", "on"),
                        metavar="FIRST,SECOND", help="the rules document's two switches, "
                        "each on or off (default on,on)")
    parser.add_argument("--timing", type=timing_argument, default=("1", "4", "2"),
                        metavar="USECASE,LOAD,SHOW", help="the rules document's loading-screen "
                        "values, sent as they are given (default 1,4,2)")
    options = parser.parse_args()

    server = PromoServer(options.port, options.pictures, options.fault, options.slow_seconds,
                         options.verbose, options.request_log, options.switches, options.timing)
    # A test stops the server with SIGTERM: end as after Ctrl-C.
    signal.signal(signal.SIGTERM, lambda *_: (_ for _ in ()).throw(KeyboardInterrupt()))
    if options.until_stdin_closes:
        # A test that crashed cannot send SIGTERM; its end closes our standard input.
        def watch_stdin():
            sys.stdin.buffer.read()
            server.shutdown()
        threading.Thread(target=watch_stdin, daemon=True).start()
    print("listening on %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.stopped.set()
        server.server_close()
        if options.verbose:
            with server.lock:
                for path, times in sorted(server.requests.items()):
                    sys.stderr.write("promo_server: %s asked %d times\n" % (path, times))


if __name__ == "__main__":
    main()
