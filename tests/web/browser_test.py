#!/usr/bin/python3
"""The demo's page in headless Chromium, served on 127.0.0.1 and driven
through WebDriver: the first frame's pixels, the keys, the end of the
program, the frame pacing and the page's CPU; on screens of scale 2 and
1.25, the canvas at its factor, crisp, following a zoom, and full screen. A
page of the test's own (pages/closing_page.cpp) meets the page's close
button: bodies that never asked WindowClosed end at once, one that asked
saves its work first, and each of the page's threads keeps its own state. The tone keys' sound goes
through the page's Web Audio.

Exits 77 (skipped) with a message when the browser or its driver is missing.
"""
import argparse
import base64
import functools
import http.server
import math
import os
import subprocess
import sys
import tempfile
import threading
import time
import unittest

WIDTH, HEIGHT = 594, 375
SKY = (0, 0, 128)
# Where the scene does not move: walls, ground, the panel around the
# gauges, and the key legend on it.
STATIC_AREAS = [
    ("left wall", 6, 251, 49, 299),
    ("right wall", 301, 251, 349, 299),
    ("ground", 0, 301, 354, 349),
    ("legend", 372, 132, 568, 226),
    ("panel above the gauges", 370, 130, 570, 228),
    ("panel below the gauges", 370, 334, 570, 350),
]
DIAL_X, DIAL_Y = 500, 280
# A pixel of the gem run's sky, away from its text.
SIZE_PROBE = (300, 200)
# The page's AudioContext's state, and its analyser's loudest frequency in
# Hz with its level in dB.
AUDIO_STATE = "var a = Module.tesseloAudio; return a ? a.context.state : null;"
PEAK = """var a = Module.tesseloAudio; var n = a.analyser.frequencyBinCount;
var level = new Float32Array(n); a.analyser.getFloatFrequencyData(level);
var best = 1; for (var i = 1; i < n; ++i) if (level[i] > level[best]) best = i;
// Silence is -Infinity, which would come back as null.
return [best * a.context.sampleRate / a.analyser.fftSize, Math.max(level[best], -1000)];"""
OPTIONS = None  # set by main()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {".html": "text/html", ".js": "text/javascript",
                      ".wasm": "application/wasm", "": "application/octet-stream"}

    def log_message(self, *args):
        pass


class Picture:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    if parts[0] != b"P6" or parts[3] != b"255":
        raise ValueError(f"{path}: not a binary PPM")
    return Picture(int(parts[1]), int(parts[2]), parts[4])


def read_png(data):
    """The pixels of a PNG file (8-bit RGB or RGBA, not interlaced: what
    the project's writers and a canvas write) as an RGB Picture."""
    import struct
    import zlib
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at, packed = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("not an 8-bit RGB or RGBA PNG file")
        elif kind == b"IDAT":
            packed += body
    raw, channels = zlib.decompress(packed), 3 if colour == 2 else 4
    stride, rgb, prior = width * channels, bytearray(), bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prior[i]
            c = prior[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(width):
            rgb += line[x * channels:x * channels + 3]
        prior = line
    return Picture(width, height, bytes(rgb))


def headless_frame():
    with tempfile.NamedTemporaryFile(suffix=".ppm") as out:
        subprocess.run([OPTIONS.demo_frame, "3", out.name], check=True, timeout=60)
        return read_ppm(out.name)


def wrong_pixels(shot, reference, area):
    _, left, top, right, bottom = area
    return sum(shot.at(x, y) != reference.at(x, y)
               for y in range(top, bottom) for x in range(left, right))


def wait_until(check, seconds, step=0.05):
    end = time.monotonic() + seconds
    while True:
        result = check()
        if result or time.monotonic() >= end:
            return result
        time.sleep(step)


# The canvas's pixels as base64 of RGB bytes, read in the page.
READ_CANVAS = """
const c = document.getElementById('canvas');
const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
const rgb = new Uint8Array(c.width * c.height * 3);
for (let i = 0, j = 0; i < d.length; i += 4, j += 3) {
  rgb[j] = d[i]; rgb[j + 1] = d[i + 1]; rgb[j + 2] = d[i + 2];
}
let s = '';
for (let i = 0; i < rgb.length; i += 0x8000)
  s += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
return [c.width, c.height, btoa(s)];
"""

# The angle (degrees, 0..360, counterclockwise from the right) of the green
# hand of the dial, or null when the hand is not found.
DIAL_ANGLE = """
const c = document.getElementById('canvas');
const d = c.getContext('2d').getImageData(%d - 50, %d - 50, 101, 101).data;
let sx = 0, sy = 0, n = 0;
for (let y = 0; y < 101; ++y)
  for (let x = 0; x < 101; ++x) {
    const i = (y * 101 + x) * 4, dx = x - 50, dy = 50 - y, r2 = dx * dx + dy * dy;
    if (r2 < 20 * 20 || r2 > 46 * 46) continue;
    if (d[i] < 60 && d[i + 1] > 180 && d[i + 2] < 60) { sx += dx; sy += dy; ++n; }
  }
if (n == 0) return null;
return (Math.atan2(sy, sx) * 180 / Math.PI + 360) %% 360;
""" % (DIAL_X, DIAL_Y)


class PageTest(unittest.TestCase):
    """Pages of one folder, served on 127.0.0.1 to one headless Chromium."""
    folder = None  # set by main()
    BROWSER_ARGUMENTS = ["--window-size=800,600"]

    @classmethod
    def setUpClass(cls):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        handler = functools.partial(QuietHandler, directory=cls.folder)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        options = webdriver.ChromeOptions()
        options.binary_location = OPTIONS.chromium
        for a in ["--headless=new", "--no-sandbox", "--disable-gpu",
                  "--disable-background-timer-throttling",
                  "--disable-renderer-backgrounding"] + cls.BROWSER_ARGUMENTS:
            options.add_argument(a)
        # Last: a failure in setUpClass skips tearDownClass, which would leave
        # the browser running.
        try:
            cls.driver = webdriver.Chrome(service=Service(OPTIONS.chromedriver), options=options)
        except Exception:
            cls.server.shutdown()
            raise
        cls.driver.set_script_timeout(30)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()

    def open(self, page):
        port = self.server.server_address[1]
        self.driver.get(f"http://127.0.0.1:{port}/{page}")
        self.assertTrue(wait_until(lambda: "Running" in self.status(), 20), self.status())

    def status(self):
        return self.driver.find_element("id", "status").text

    def task_seconds(self):
        """The page's main thread's busy time so far (Performance.enable first)."""
        metrics = self.driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
        return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


class DemoPageTest(PageTest):
    """The demo's page, and what a test reads and does on it."""
    @classmethod
    def setUpClass(cls):
        cls.folder = OPTIONS.pages
        cls.reference = headless_frame()
        super().setUpClass()

    def open(self, page="tesselo-demo.html"):
        super().open(page)

    def shot(self):
        width, height, data = self.driver.execute_script(READ_CANVAS)
        return Picture(width, height, base64.b64decode(data))

    def launcher_left(self):
        """The launcher's leftmost column: the first pixel of the field, on
        the row above the ground, that is not sky."""
        shot = self.shot()
        for x in range(50, 300):
            if shot.at(x, 290) != SKY:
                return x
        return -1

    def standing_launcher(self):
        """The launcher's column once two looks 100 ms apart agree."""
        seen = []

        def stands():
            seen.append(self.launcher_left())
            return len(seen) > 1 and seen[-1] == seen[-2]
        self.assertTrue(wait_until(stands, 5, 0.1))
        return seen[-1]

    def key(self, kind, key, code, vk, repeat=False, modifiers=0):
        """A key event as the keyboard sends it, through the browser's input."""
        event = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": vk,
                 "nativeVirtualKeyCode": vk, "autoRepeat": repeat, "modifiers": modifiers}
        if kind == "keyDown" and len(key) == 1:
            event["text"] = key
        self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", event)

    def hold(self, key, code, vk, seconds):
        self.key("keyDown", key, code, vk)
        time.sleep(seconds)
        self.key("keyUp", key, code, vk)

    def end_with_escape(self):
        self.hold("Escape", "Escape", 27, 0.2)
        self.assertTrue(wait_until(lambda: "ended" in self.status(), 10), self.status())
        self.assertEqual(self.status(), "The program has ended.")


class DemoPage(DemoPageTest):
    def test_first_frame_shows_the_headless_pixels_of_the_static_scene(self):
        self.open()
        ref = self.reference
        self.assertEqual((ref.width, ref.height), (WIDTH, HEIGHT))
        shot = None

        def all_drawn():
            nonlocal shot
            shot = self.shot()
            return (shot.width, shot.height) == (WIDTH, HEIGHT) and \
                not any(wrong_pixels(shot, ref, a) for a in STATIC_AREAS)
        wait_until(all_drawn, 10, 0.2)
        self.assertEqual((shot.width, shot.height), (WIDTH, HEIGHT))
        for area in STATIC_AREAS:
            self.assertEqual(wrong_pixels(shot, ref, area), 0, area[0])
        self.assertEqual(self.driver.title, "Ravex Tesselo using example (press Esc to exit)")
        if OPTIONS.screenshot:
            self.driver.save_screenshot(OPTIONS.screenshot)
        self.end_with_escape()

    def test_keys_move_the_launcher_and_fire(self):
        self.open()
        start = self.standing_launcher()
        self.assertGreaterEqual(start, 50)
        # Right arrow held, then the Latin F: each moves it right while held.
        self.hold("ArrowRight", "ArrowRight", 39, 0.4)
        after_arrow = self.standing_launcher()
        self.assertGreater(after_arrow, start + 20)
        self.hold("f", "KeyF", 70, 0.3)
        after_f = self.standing_launcher()
        self.assertGreater(after_f, after_arrow + 10)
        time.sleep(0.3)
        self.assertEqual(self.launcher_left(), after_f, "the launcher drove on after the key-up")
        # The key that carries S under a Russian layout types "ы": the
        # physical key still gives 'S' and moves the launcher left.
        self.hold("ы", "KeyS", 0xDB, 0.3)
        self.assertLess(self.standing_launcher(), after_f - 10)
        # Space fires: a missile rises above the launcher.
        launcher = self.launcher_left()
        before = self.shot()
        self.hold(" ", "Space", 32, 0.1)

        def missile_rises():
            shot = self.shot()
            return any(shot.at(x, y) != SKY and before.at(x, y) == SKY
                       for y in range(120, 240, 3) for x in range(launcher, launcher + 60))
        self.assertTrue(wait_until(missile_rises, 3))
        self.end_with_escape()

    def test_a_held_key_repeats_and_stops_at_its_release(self):
        self.open()
        start = self.standing_launcher()
        self.key("keyDown", "f", "KeyF", 70)
        for _ in range(8):  # the keyboard's auto-repeat
            time.sleep(0.05)
            self.key("keyDown", "f", "KeyF", 70, repeat=True)
        self.key("keyUp", "f", "KeyF", 70)
        moved = self.standing_launcher()
        self.assertGreater(moved, start + 20)
        time.sleep(0.3)
        self.assertEqual(self.launcher_left(), moved, "a repeated key stayed down")
        self.end_with_escape()

    def test_a_flood_of_key_downs_loses_no_key_up(self):
        self.open()
        self.standing_launcher()
        # Twenty thousand key-downs of F and its key-up in one turn of the
        # page: all of them wait for the window's thread at once.
        self.driver.execute_script("""
            for (let i = 0; i < 20000; i++)
              document.dispatchEvent(new KeyboardEvent('keydown',
                                                       {code: 'KeyF', key: 'f', repeat: i > 0}));
            document.dispatchEvent(new KeyboardEvent('keyup', {code: 'KeyF', key: 'f'}));""")
        stopped = self.standing_launcher()
        self.assertLess(stopped, 240, "F stayed down: the launcher drove to the right end")
        time.sleep(0.3)
        self.assertEqual(self.launcher_left(), stopped, "F stayed down")
        self.end_with_escape()

    def test_losing_the_focus_releases_held_keys(self):
        self.open()
        start = self.standing_launcher()
        self.key("keyDown", "f", "KeyF", 70)
        time.sleep(0.2)
        # The page loses the focus while F is down: its key-up goes elsewhere.
        self.driver.execute_script("window.dispatchEvent(new FocusEvent('blur'))")
        stopped = self.standing_launcher()
        self.assertGreater(stopped, start)
        time.sleep(0.3)
        self.assertEqual(self.launcher_left(), stopped, "the key stayed down after the blur")
        self.driver.execute_script("window.dispatchEvent(new FocusEvent('focus'))")
        self.key("keyUp", "f", "KeyF", 70)
        self.end_with_escape()

    def test_pacing_and_cpu_over_ten_seconds(self):
        self.open()
        self.driver.execute_cdp_cmd("Performance.enable", {})
        task_seconds = self.task_seconds
        angle = wait_until(lambda: self.driver.execute_script(DIAL_ANGLE), 5)
        self.assertIsNotNone(angle, "the dial's hand is not on the canvas")
        turned, start, cpu_start = 0.0, time.monotonic(), task_seconds()
        while time.monotonic() - start < 10:
            time.sleep(0.25)
            now = self.driver.execute_script(DIAL_ANGLE)
            if now is None:
                continue
            # The hand turns a degree a frame, counterclockwise; a quarter
            # second is far less than a turn.
            turned += (now - angle) % 360
            angle = now
        seconds = time.monotonic() - start
        cpu = (task_seconds() - cpu_start) / seconds
        fps = turned / seconds
        print(f"\npage: {fps:.1f} frames a second over {seconds:.1f} s; "
              f"page's main thread busy {100 * cpu:.1f}% of the time", file=sys.stderr)
        self.assertGreater(fps, 20, "the page draws too few frames")
        self.assertLess(fps, 40, "the page does not wait its Delay")
        self.end_with_escape()

    def test_gallery_page_draws_and_saves_the_approved_picture(self):
        """Every figure, mix, image and text call in the page, its sprites
        decoded by the browser: the canvas shows the approved picture, and
        the PNG file it saves in the page's file system holds it."""
        with open(OPTIONS.approved_gallery, "rb") as f:
            approved = read_png(f.read())
        self.open("gallery.html?TESSELO_EXAMPLE_SAVE=/gallery.png")

        # The browser's decoder keeps no colour under a fully transparent
        # pixel (it stores colours premultiplied), so the two cells that copy
        # the ship's colours without its alpha ("image", "mirrored": cells 12
        # and 14, 99 x 93 each) are left out; its blended cell is compared.
        def wrong(shot):
            return sum(shot.at(x, y) != approved.at(x, y)
                       for y in range(approved.height) for x in range(approved.width)
                       if (y // 93) * 6 + x // 99 not in (12, 14))
        self.assertTrue(wait_until(lambda: wrong(self.shot()) == 0, 10),
                        f"{wrong(self.shot())} pixels differ")
        saved = wait_until(lambda: self.driver.execute_script(
            "try { const d = Module.FS.readFile('/gallery.png'); let s = '';"
            " for (let i = 0; i < d.length; i += 0x8000)"
            " s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));"
            " return btoa(s); } catch (e) { return null; }"), 10)
        self.assertIsNotNone(saved, "the page saved no file")
        self.assertEqual(wrong(read_png(base64.b64decode(saved))), 0)
        self.end_with_escape()

    def test_gem_run_page_runs(self):
        self.open("gem-run.html")
        self.assertTrue(wait_until(lambda: self.shot().at(SIZE_PROBE[0], SIZE_PROBE[1]) != (0, 0, 0), 10),
                        "the game's sky is not drawn")
        self.end_with_escape()
    def test_sound_plays_through_the_pages_web_audio(self):
        """The tone keys' page: its AudioContext waits for the page's first
        key press, as browsers ask, then runs; a held G plays 392 Hz, which
        the page's analyser hears."""
        self.open("tone-keys.html")
        self.assertTrue(wait_until(lambda: self.driver.execute_script(AUDIO_STATE), 5), "no AudioContext")
        self.assertEqual(self.driver.execute_script(AUDIO_STATE), "suspended")
        self.hold("a", "KeyA", 65, 0.05)
        self.assertTrue(wait_until(lambda: self.driver.execute_script(AUDIO_STATE) == "running", 5),
                        self.driver.execute_script(AUDIO_STATE))
        # The greeting and the A's note, which the running context now
        # plays, end first.
        time.sleep(1)
        self.assertTrue(wait_until(lambda: self.driver.execute_script(PEAK)[1] < -70, 5), "never quiet")
        self.key("keyDown", "g", "KeyG", 71)
        peak = wait_until(lambda: (lambda p: p if p[1] > -40 else None)(self.driver.execute_script(PEAK)), 3)
        self.key("keyUp", "g", "KeyG", 71)
        self.assertTrue(peak, "nothing loud reached the analyser")
        self.assertAlmostEqual(peak[0], 392, delta=48000 / 8192)
        self.hold("Escape", "Escape", 27, 0.2)

    def test_bouncing_ball_page_runs(self):
        self.open("bouncing-ball.html")
        first = self.shot()
        self.assertTrue(wait_until(lambda: self.shot().rgb != first.rgb, 5), "the ball stands")


# Clicks the page's close button; the click's time and, once the program
# has ended, the end's time (performance.now(), ms) are kept in the page.
CLOSE = """
const end = Module.onProgramEnd;
Module.onProgramEnd = function (code) { window.endedAt = performance.now(); end(code); };
window.closedAt = performance.now();
document.getElementById('close').click();
"""


# The canvas's size in its pixels and on the page (CSS pixels), the page's
# ratio, and what shows full screen.
CANVAS_PLACE = """
const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
return {width: c.width, height: c.height, left: r.left, top: r.top, cssWidth: r.width,
        cssHeight: r.height, ratio: devicePixelRatio, innerWidth: innerWidth,
        innerHeight: innerHeight,
        full: document.fullscreenElement ? document.fullscreenElement.id : '',
        background: getComputedStyle(document.getElementById('screen')).backgroundColor};
"""


def scaled(picture, factor):
    """The picture with each pixel a factor x factor block."""
    rgb = bytearray()
    for y in range(picture.height * factor):
        row = picture.rgb[(y // factor) * picture.width * 3:(y // factor + 1) * picture.width * 3]
        for x in range(picture.width):
            rgb += row[3 * x:3 * x + 3] * factor
    return Picture(picture.width * factor, picture.height * factor, bytes(rgb))


def scaled_area(area, factor):
    what, left, top, right, bottom = area
    return (what, left * factor, top * factor, right * factor, bottom * factor)


def wrong_pixels_at(shot, reference, area, dx, dy):
    """Pixels of the reference's area that differ from the shot's, moved by dx, dy."""
    _, left, top, right, bottom = area
    return sum(shot.at(x + dx, y + dy) != reference.at(x, y)
               for y in range(top, bottom) for x in range(left, right))


class ScaledPage:
    """The page on a screen of SCALE device pixels a CSS pixel: the canvas at
    the whole factor nearest it, FACTOR, each surface pixel a block of its
    colour in the canvas and on the screen. Mixed into a DemoPageTest that gives
    the scale."""
    SCALE, FACTOR = None, None

    @classmethod
    def setUpClass(cls):
        cls.BROWSER_ARGUMENTS = ["--window-size=1280,800", "--screen-info={2560x1440}",
                                 f"--force-device-scale-factor={cls.SCALE}"]
        super().setUpClass()

    def place(self):
        return self.driver.execute_script(CANVAS_PLACE)

    def page_shot(self):
        """The page as the screen shows it, in device pixels."""
        data = self.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})["data"]
        with tempfile.NamedTemporaryFile(suffix=".ppm") as out:
            subprocess.run(["convert", "png:-", "-depth", "8", "ppm:" + out.name],
                           input=base64.b64decode(data), check=True, timeout=60)
            return read_ppm(out.name)

    def assert_shows_at(self, factor):
        """The canvas holds the reference at the factor, and the screen shows
        exactly those pixels where it lies (the browser may round its place
        to either neighbouring device pixel)."""
        want = scaled(self.reference, factor)
        areas = [scaled_area(a, factor) for a in STATIC_AREAS]

        def canvas_right():
            shot = self.shot()
            return (shot.width, shot.height) == (want.width, want.height) and \
                not any(wrong_pixels(shot, want, a) for a in areas)
        self.assertTrue(wait_until(canvas_right, 10, 0.2), "the canvas's pixels")
        # Sizes on the page are kept in 64ths of a CSS pixel.
        p = self.place()
        self.assertAlmostEqual(p["cssWidth"], want.width / p["ratio"], delta=1 / 32)
        self.assertAlmostEqual(p["cssHeight"], want.height / p["ratio"], delta=1 / 32)
        shot = self.page_shot()
        places = {(math.floor(p["left"] * p["ratio"]) + i, math.floor(p["top"] * p["ratio"]) + j)
                  for i in (0, 1) for j in (0, 1)}
        best = min(sum(wrong_pixels_at(shot, want, a, dx, dy) for a in areas)
                   for dx, dy in places)
        self.assertEqual(best, 0, "the screen's pixels where the canvas is")

    def alt_enter(self):
        self.key("keyDown", "Alt", "AltLeft", 18, modifiers=1)
        self.key("keyDown", "Enter", "Enter", 13, modifiers=1)
        self.key("keyUp", "Enter", "Enter", 13, modifiers=1)
        self.key("keyUp", "Alt", "AltLeft", 18)

    def test_canvas_shows_each_pixel_as_a_block_of_the_screen(self):
        self.open()
        self.assert_shows_at(self.FACTOR)
        self.end_with_escape()

    def test_alt_enter_shows_full_screen_and_goes_back(self):
        self.open()
        self.assert_shows_at(self.FACTOR)
        before = self.place()
        self.alt_enter()
        self.assertTrue(wait_until(lambda: self.place()["full"] == "screen", 5), self.place())
        p = self.place()
        fit = min(int(p["innerWidth"] * p["ratio"] + 0.5) // WIDTH,
                  int(p["innerHeight"] * p["ratio"] + 0.5) // HEIGHT)
        self.assertGreater(fit, self.FACTOR, "full screen should fit a larger factor here")
        self.assert_shows_at(fit)
        p = self.place()
        self.assertEqual(p["background"], "rgb(0, 0, 0)")
        self.assertAlmostEqual(p["left"] + p["cssWidth"] / 2, p["innerWidth"] / 2, delta=0.5)
        self.assertAlmostEqual(p["top"] + p["cssHeight"] / 2, p["innerHeight"] / 2, delta=0.5)
        self.alt_enter()
        self.assertTrue(wait_until(lambda: self.place()["full"] == "", 5), self.place())
        self.assert_shows_at(self.FACTOR)
        after = self.place()
        self.assertEqual((after["left"], after["top"]), (before["left"], before["top"]))
        self.end_with_escape()


class ScaledPageAt2(ScaledPage, DemoPageTest):
    SCALE, FACTOR = 2, 2

    # From 2 the browser's emulated ratio of 3 is exactly 3; from 1.25 it
    # comes out a hair above (3.0000001), and the browser then resamples a
    # few of the canvas's columns, which no size of the canvas avoids.
    def test_a_zoom_to_3_takes_the_canvas_to_factor_3_and_back(self):
        self.open()
        self.assert_shows_at(self.FACTOR)
        metrics = {"width": 1280, "height": 800, "deviceScaleFactor": 3, "mobile": False}
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", metrics)
        self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})
        self.assert_shows_at(3)
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        self.assert_shows_at(self.FACTOR)
        self.end_with_escape()


class ScaledPageAt125(ScaledPage, DemoPageTest):
    SCALE, FACTOR = 1.25, 1


class InputProbeTest(PageTest):
    """The input probe's page: its title tells what its calls read (see
    tests/programs/input_probe.c); the input comes as Selenium's actions."""

    @classmethod
    def setUpClass(cls):
        cls.folder = OPTIONS.test_pages
        super().setUpClass()


    def probe_field(self, name):
        title = self.driver.title
        at = title.find(" " + name)
        if at < 0:
            return ""
        at += len(name) + 1
        end = title.find(" ", at)
        return title[at:] if end < 0 else title[at:end]

    def shows(self, name, value):
        self.assertTrue(wait_until(lambda: self.probe_field(name) == value, 10),
                        f"wanted {name}{value} in: {self.driver.title}")

    def open_probe(self):
        self.open("tesselo-input-probe.html")
        self.assertTrue(wait_until(lambda: self.driver.title.startswith("probe "), 10),
                        self.driver.title)
        canvas = self.driver.find_element("id", "canvas")
        self.driver.execute_script("arguments[0].focus()", canvas)
        rect = self.driver.execute_script(
            "const r = arguments[0].getBoundingClientRect(); return [r.left, r.top];", canvas)
        return canvas, rect

    def actions(self):
        from selenium.webdriver.common.action_chains import ActionChains
        return ActionChains(self.driver, duration=0)

    def move_to(self, rect, x, y):
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        builder = ActionBuilder(self.driver, duration=0)
        builder.pointer_action.move_to_location(int(rect[0]) + x, int(rect[1]) + y)
        builder.perform()

    def end_probe(self):
        from selenium.webdriver.common.keys import Keys
        self.actions().send_keys(Keys.F9).perform()
        self.assertTrue(wait_until(lambda: "ended" in self.status(), 10), self.status())


class InputProbePage(InputProbeTest):
    def test_probe_sees_the_pointer_exactly_at_the_corners(self):
        _, rect = self.open_probe()
        for x, y in [(0, 0), (WIDTH - 1, 0), (0, HEIGHT - 1), (WIDTH - 1, HEIGHT - 1)]:
            self.move_to(rect, x, y)
            self.shows("m=", f"{x},{y},1")
        self.end_probe()

    def test_probe_counts_taps_clicks_and_the_wheel_between_frames(self):
        from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
        from selenium.webdriver.common.keys import Keys
        canvas, rect = self.open_probe()
        chain = self.actions()
        for key, times in [(Keys.SPACE, 10), (Keys.ENTER, 2), (Keys.ESCAPE, 2)]:
            for _ in range(times):
                chain.key_down(key).pause(0.005).key_up(key)
        chain.perform()
        self.shows("k=", "10,2,2,0")
        self.move_to(rect, 300, 200)
        chain = self.actions()
        for _ in range(4):
            chain.click_and_hold().pause(0.005).release()
        chain.context_click()
        chain.perform()
        self.shows("b=", "4/4,0/0,1/1")
        # Three notches towards the user (300 pixels down), then one away.
        self.actions().scroll_from_origin(ScrollOrigin.from_element(canvas), 0, 300).perform()
        self.actions().scroll_from_origin(ScrollOrigin.from_element(canvas), 0, -100).perform()
        self.shows("w=", "-2")
        self.end_probe()

    def test_probe_releases_held_buttons_on_leaving_and_on_the_focus_loss(self):
        _, rect = self.open_probe()
        self.move_to(rect, 100, 100)
        self.actions().click_and_hold().perform()
        self.shows("h=", "L--")
        self.move_to(rect, WIDTH + 40, 100)  # off the canvas, the button held
        self.shows("h=", "---")
        self.shows("b=", "1/1,0/0,0/0")
        self.actions().release().perform()
        self.move_to(rect, 100, 100)
        self.actions().click_and_hold().perform()
        self.shows("h=", "L--")
        self.driver.execute_script("window.dispatchEvent(new FocusEvent('blur'))")
        self.shows("h=", "---")
        self.shows("b=", "2/2,0/0,0/0")
        self.driver.execute_script("window.dispatchEvent(new FocusEvent('focus'))")
        self.actions().release().perform()
        self.shows("b=", "2/2,0/0,0/0")
        self.end_probe()

    def test_probe_reads_typed_text(self):
        from selenium.webdriver.common.keys import Keys
        self.open_probe()
        self.actions().send_keys("Hi 1!").perform()
        self.shows("t=", "5:48,69,20,31,21")
        self.actions().send_keys("мир" + Keys.ENTER + Keys.BACKSPACE).perform()
        self.shows("t=", "10:48,69,20,31,21,43C,438,440,D,8")
        self.end_probe()



class ScaledProbePage(InputProbeTest):
    """The probe on a screen of scale 1.25, its canvas at factor 1 (475.2 CSS
    pixels wide): the pointer reads the surface pixel under it; and full
    screen at factor 2, where it reads the pixel of the block under it."""
    BROWSER_ARGUMENTS = ["--window-size=1280,800", "--screen-info={2560x1440}",
                         "--force-device-scale-factor=1.25"]

    def test_the_pointer_reads_surface_pixels_in_the_window_and_full_screen(self):
        canvas, rect = self.open_probe()
        # CSS pixel (x, y) is the canvas's pixel 1.25 times it, rounded down.
        for x, y, reads in [(0, 0, "0,0"), (100, 40, "125,50"), (475, 299, "593,373")]:
            self.move_to(rect, x, y)
            self.shows("m=", reads + ",1")
        from selenium.webdriver.common.keys import Keys
        self.actions().key_down(Keys.ALT).send_keys(Keys.ENTER).key_up(Keys.ALT).perform()
        place = lambda: self.driver.execute_script(CANVAS_PLACE)
        self.assertTrue(wait_until(lambda: place()["full"] == "screen" and
                                   place()["width"] > WIDTH, 5), place())
        p = place()
        factor = p["width"] // WIDTH
        for x, y in [(10, 20), (WIDTH - 1, HEIGHT - 1)]:
            # The middle of the block of (x, y), in CSS pixels of the page.
            css_x = p["left"] + (x * factor + factor / 2) / p["ratio"]
            css_y = p["top"] + (y * factor + factor / 2) / p["ratio"]
            self.move_to((0, 0), round(css_x), round(css_y))
            self.shows("m=", f"{x},{y},1")
        self.actions().key_down(Keys.ALT).send_keys(Keys.ENTER).key_up(Keys.ALT).perform()
        self.assertTrue(wait_until(lambda: place()["full"] == "", 5), place())
        self.end_probe()


class ClosingPage(PageTest):
    RUNS = 20
    # The library ends such a program within a frame (the figures are in
    # docs/measurements.md); the bound leaves room for a loaded machine and
    # still fails a page that waits out a second.
    BOUND_MS = 400

    @classmethod
    def setUpClass(cls):
        cls.folder = OPTIONS.test_pages
        super().setUpClass()

    def open_body(self, body):
        self.open(f"closing-page.html?body={body}")
        self.assertTrue(wait_until(lambda: self.driver.title == "closing page", 10))

    def ended(self):
        return self.driver.execute_script("return document.body.dataset.exitCode")

    def test_bodies_that_never_asked_end_within_a_frame_of_the_close(self):
        # A body busy without a library call never lets the page's other
        # threads run, so the close cannot reach it in a page.
        for body in ("first", "delay"):
            times = []
            for run in range(self.RUNS):
                self.open_body(body)
                time.sleep(0.03 * (run % 5))
                self.driver.execute_script(CLOSE)
                self.assertTrue(wait_until(lambda: self.ended() is not None, 10),
                                f"{body} run {run}: {self.status()}")
                self.assertEqual(self.ended(), "0", f"{body} run {run}")
                times.append(self.driver.execute_script("return window.endedAt - window.closedAt"))
            times.sort()
            p95 = times[math.ceil(0.95 * len(times)) - 1]
            print(f"\nclose to exit, browser, {body}: p95 {p95:.1f} ms, "
                  f"median {times[len(times) // 2 - 1]:.1f} ms, most {times[-1]:.1f} ms "
                  f"({len(times)} runs)", file=sys.stderr)
            self.assertLessEqual(p95, self.BOUND_MS, f"{body}: {times}")

    def test_a_body_that_asked_saves_its_work_at_the_close_without_spinning(self):
        self.open_body("save")
        self.driver.execute_cdp_cmd("Performance.enable", {})
        start, cpu_start = time.monotonic(), self.task_seconds()
        self.driver.execute_script(CLOSE)
        self.assertTrue(wait_until(lambda: self.ended() is not None, 20), self.status())
        seconds = time.monotonic() - start
        cpu = (self.task_seconds() - cpu_start) / seconds
        self.assertEqual(self.ended(), "0")
        lines = self.driver.execute_script("return window.savedLines")
        self.assertEqual(lines, [f"line {i}" for i in range(20)] + ["saved"])
        self.assertGreaterEqual(seconds, 2, "ended before its save could have")
        # Its waits hand the browser its turn: a wait that spun would keep
        # the page's thread busy all along.
        print(f"\nsave at the close: {seconds:.1f} s, page's main thread busy "
              f"{100 * cpu:.1f}% of it", file=sys.stderr)
        self.assertLess(cpu, 0.5, "the page's waits spin")

    def test_each_thread_keeps_its_own_generator_and_id(self):
        self.open_body("threads")
        self.assertTrue(wait_until(
            lambda: self.driver.execute_script("return window.threadReport"), 10))
        self.assertEqual(self.driver.execute_script("return window.threadReport"), "ok")
        self.key_escape()
        self.assertTrue(wait_until(lambda: self.ended() is not None, 10), self.status())

    def key_escape(self):
        for kind in ("keyDown", "keyUp"):
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "key": "Escape", "code": "Escape",
                "windowsVirtualKeyCode": 27, "nativeVirtualKeyCode": 27})
            time.sleep(0.2)


def main():
    global OPTIONS
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--pages", required=True, help="folder of the built pages")
    parser.add_argument("--test-pages", required=True, help="folder of the test's own pages")
    parser.add_argument("--demo-frame", required=True, help="the tesselo-demo-frame tool (the headless picture)")
    parser.add_argument("--chromium", default="/usr/bin/chromium")
    parser.add_argument("--chromedriver", default="/usr/bin/chromedriver")
    parser.add_argument("--missing", default="", help="tools the build did not find")
    parser.add_argument("--screenshot", help="also save the browser's view of the first frame")
    parser.add_argument("--approved-gallery", required=True, help="the gallery's approved picture")
    OPTIONS, rest = parser.parse_known_args()
    if OPTIONS.missing:
        print(f"skipped: not installed: {OPTIONS.missing}", file=sys.stderr)
        return 77
    try:
        import selenium  # noqa: F401
    except ImportError:
        print("skipped: not installed: python3-selenium", file=sys.stderr)
        return 77
    for tool in (OPTIONS.chromium, OPTIONS.chromedriver):
        if not os.access(tool, os.X_OK):
            print(f"skipped: not installed: {tool}", file=sys.stderr)
            return 77
    OPTIONS.pages = os.path.join(OPTIONS.pages, "")
    OPTIONS.test_pages = os.path.join(OPTIONS.test_pages, "")
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
