#!/usr/bin/python3
"""The page in headless Chromium: served on localhost, it loads, shows the first card, taps
on its Next buttons lead to the steering hint, a tap starts the run, and the screenshot of
play shows the game drawn and moving; after a reload the saved profile skips the cards. The
address carries a flag: the remote configuration, fetched by the browser from beside the page.
Chromium is driven through chromedriver's WebDriver protocol with Python's stdlib only.

  tests/web/page-in-chromium.py <build/web> <screenshot.png>
"""
import base64
import functools
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

VIEW = (540, 960)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# The remote configuration the page is pointed at, served beside it.
REMOTE_CONFIG = {"coin_bonus": 2, "ads_fill": 0.5}


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):  # the requests are no news
        pass

    def do_GET(self):
        if self.path != "/remote-config.json":
            return super().do_GET()
        body = json.dumps(REMOTE_CONFIG).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", free_port()), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Driver:
    """The few WebDriver calls the test needs."""

    def __init__(self, port):
        self.base = f"http://127.0.0.1:{port}"
        self.session = None

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=120) as answer:
            return json.loads(answer.read())["value"]

    def start(self, chromium, profile, extra=()):
        args = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--autoplay-policy=user-gesture-required",
                f"--user-data-dir={profile}", f"--window-size={VIEW[0]},{VIEW[1]}", *extra]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to start as root without it
        caps = {"capabilities": {"alwaysMatch": {"browserName": "chrome",
                                                 "goog:chromeOptions": {"binary": chromium, "args": args}}}}
        self.session = self.call("POST", "/session", caps)["sessionId"]

    def go(self, url):
        self.call("POST", f"/session/{self.session}/url", {"url": url})

    def script(self, source):
        return self.call("POST", f"/session/{self.session}/execute/sync", {"script": source, "args": []})

    def tap(self, x, y):
        """A touch tap at view pixels (x, y)."""
        actions = {"actions": [{"type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"},
                                "actions": [{"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport"},
                                            {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 80},
                                            {"type": "pointerUp", "button": 0}]}]}
        self.call("POST", f"/session/{self.session}/actions", actions)

    def screenshot(self):
        return base64.b64decode(self.call("GET", f"/session/{self.session}/screenshot"))

    def quit(self):
        if self.session:
            try:
                self.call("DELETE", f"/session/{self.session}")
            except OSError:
                pass
            self.session = None


def png_pixels(data):
    """Width, height and RGB rows of an 8-bit, non-interlaced RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            assert depth == 8 and colour in (2, 6), f"PNG depth {depth} colour type {colour}"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = prev[i], prev[i - channels] if i >= channels else 0
            if kind == 1: line[i] = (line[i] + left) & 255
            elif kind == 2: line[i] = (line[i] + up) & 255
            elif kind == 3: line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, channels)])
        prev = line
    return width, height, rows


def wait_for(driver, condition, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        if driver.script(f"return !!({condition});"):
            return
        time.sleep(0.25)
    raise AssertionError(f"gave up waiting for {what}; the page said: " +
                         json.dumps(driver.script("return (window.veltoLog || []).slice(-15);")))


def main():
    folder, shot = sys.argv[1], sys.argv[2]
    chromium = shutil.which("chromium") or shutil.which("chromium-browser") or os.environ.get("VELTO_CHROMIUM")
    chromedriver = shutil.which("chromedriver") or os.environ.get("VELTO_CHROMEDRIVER")
    if not chromium or not chromedriver:
        print("chromium and chromedriver are needed (Debian packages chromium, chromium-driver)")
        return 1
    server = serve(folder)
    port = free_port()
    driver_process = subprocess.Popen([chromedriver, f"--port={port}"], stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
    profile = tempfile.mkdtemp(prefix="velto-chromium-")
    driver = Driver(port)
    try:
        for _ in range(100):
            try:
                driver.call("GET", "/status")
                break
            except OSError:
                time.sleep(0.1)
        driver.start(chromium, profile)
        site = f"http://127.0.0.1:{server.server_address[1]}"
        url = f"{site}/index.html?remote-config={site}/remote-config.json"
        driver.go(url)
        wait_for(driver, "document.getElementById('cover').style.display === 'none'", 90, "the game to start")
        wait_for(driver, "(window.veltoLog || []).some(l => l.includes('Window open'))", 30, "the window")
        # The address's flag reached the game, whose fetch went through the browser.
        wait_for(driver, f"(window.veltoLog || []).some(l => l.includes('Remote config: {len(REMOTE_CONFIG)} values "
                 f"fetched from {site}/remote-config.json'))", 20, "the remote configuration")
        problems = driver.script("return (window.veltoLog || []).filter(l => /does not compile|link|error/i.test(l));")
        assert not problems, "the page logged problems: " + json.dumps(problems)
        time.sleep(4)  # the loading screen and the first card's entrance
        width, height = driver.script("return [window.innerWidth, window.innerHeight];")
        card = driver.screenshot()
        with open(shot.replace(".png", "-card.png"), "wb") as out:
            out.write(card)
        for x, y in TAPS:
            driver.tap(width * x, height * y)
            time.sleep(1.0)
        time.sleep(1)
        hint = driver.screenshot()
        driver.tap(width * 0.5, height * 0.75)  # "Tap to start"
        time.sleep(2.5)
        picture = driver.screenshot()
        with open(shot, "wb") as out:
            out.write(picture)
        check_play(png_pixels(picture), png_pixels(card), png_pixels(hint))
        # The profile is kept in the browser: after a reload the first cards do not come back.
        driver.go(url)
        wait_for(driver, "document.getElementById('cover').style.display === 'none'", 90, "the game to start again")
        time.sleep(4)
        again = png_pixels(driver.screenshot())
        assert changed_share(again, png_pixels(card)) > 0.1, "after a reload the first card shows again"
        # A browser without WebGL 2 gets a plain message instead of a broken game.
        driver.quit()
        driver.start(chromium, tempfile.mkdtemp(dir=profile), ["--disable-webgl"])
        driver.go(url)
        wait_for(driver, "document.getElementById('status').textContent.includes('needs WebGL 2')", 20,
                 "the message about WebGL 2")
        print(f"the page played in Chromium; screenshot in {shot}")
        return 0
    finally:
        driver.quit()
        driver_process.terminate()
        driver_process.wait(timeout=10)
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


# The first cards' Next button, as a share of the window (the view is letterboxed in it).
TAPS = [(0.5, 0.677), (0.5, 0.677)]


def changed_share(a, b):
    """The share of sampled pixels that differ clearly between two pictures of one size."""
    width, height, rows = a
    samples = [(x, y) for y in range(0, height, 8) for x in range(0, width, 8)]
    changed = sum(1 for x, y in samples if sum(abs(p - q) for p, q in zip(rows[y][x], b[2][y][x])) > 60)
    return changed / len(samples)


def check_play(play, card, hint):
    width, height, rows = play
    colours = {rows[y][x] for y in range(0, height, 4) for x in range(0, width, 4)}
    assert len(colours) > 300, f"the picture of play has {len(colours)} colours: nothing is drawn"
    assert changed_share(play, card) > 0.1, "play still shows the first card"
    # The ball rolls on: the track and its balls have moved since the steering hint.
    assert changed_share(play, hint) > 0.05, "nothing moved after the tap that starts the run"


if __name__ == "__main__":
    sys.exit(main())
