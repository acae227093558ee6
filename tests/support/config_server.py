#!/usr/bin/python3
"""A local HTTP server for the remote-configuration tests, on 127.0.0.1 only.

Prints its port on the first line once it listens, then serves until stdin closes
(the test process ending closes it, so no server outlives its test). Paths:
  /doc/NAME      the file NAME of the folder given as the first argument
  /slow          answers after 30 s
  /huge          1 MiB of JSON without a Content-Length (the body must be cut off)
  /huge-declared a Content-Length of 1 MiB, then the body
  /huge-header   one response header of 1 MiB
  /many-headers  1 MiB of response headers, 1 KiB each
  /throttle      HTTP 429 with Retry-After: 120
  /error         HTTP 500
  /to-file       a redirect to file:///etc/passwd
  /count         how many requests came before this one
"""
import http.server
import os
import sys
import threading
import time

FOLDER = sys.argv[1]
REQUESTS = 0


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send_body(self, status, body, length=True, headers=()):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        for name, value in headers:
            self.send_header(name, value)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def do_GET(self):
        global REQUESTS
        path = self.path.split("?")[0]
        if path == "/count":
            self.send_body(200, str(REQUESTS).encode())
            return
        REQUESTS += 1
        if path.startswith("/doc/"):
            name = os.path.basename(path[len("/doc/"):])
            try:
                with open(os.path.join(FOLDER, name), "rb") as f:
                    self.send_body(200, f.read())
            except OSError:
                self.send_body(404, b"{}")
        elif path == "/slow":
            time.sleep(30)
            self.send_body(200, b"{}")
        elif path == "/huge":
            self.send_body(200, b'{"x": "' + b"a" * (1 << 20) + b'"}', length=False)
        elif path == "/huge-declared":
            self.send_body(200, b'{"x": "' + b"a" * (1 << 20) + b'"}')
        elif path == "/huge-header":
            self.send_body(200, b"{}", headers=[("X-Filler", "a" * (1 << 20))])
        elif path == "/many-headers":
            self.send_body(200, b"{}", headers=[("X-Filler-%d" % i, "a" * 1024) for i in range(1024)])
        elif path == "/throttle":
            self.send_body(429, b"{}", headers=[("Retry-After", "120")])
        elif path == "/error":
            self.send_body(500, b"{}")
        elif path == "/to-file":
            self.send_body(302, b"", headers=[("Location", "file:///etc/passwd")])
        else:
            self.send_body(404, b"{}")


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
threading.Thread(target=server.serve_forever, daemon=True).start()
print(server.server_address[1], flush=True)
sys.stdin.read()
