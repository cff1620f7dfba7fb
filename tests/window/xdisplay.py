#!/usr/bin/env python3
"""Helpers for checks against a real X display: a private Xvfb, windows found by name,
screenshots read as pixels, and closing a window the way a window manager does.

As a module (sys.path gets this folder, then `import xdisplay`):
    with Xvfb() as x:                     # x.display is ":N", x.env has DISPLAY set
        wid = wait_for_window(x.display, "TITLE")
        shot = screenshot(x.display)      # Image; shot.pixel(x, y) -> (r, g, b)
        close_window(x.display, wid)      # WM_DELETE_WINDOW, as a close button sends it

From a shell (all but `run` use $DISPLAY):
    xdisplay.py run -- COMMAND ARGS...    runs COMMAND with DISPLAY set to a fresh Xvfb
    xdisplay.py wait-window NAME [SECS]   prints the id of the visible window called NAME
    xdisplay.py pixel X Y                 prints the screen colour at (X, Y) as rrggbb
    xdisplay.py screenshot OUT.ppm        saves the whole screen as a binary PPM
    xdisplay.py close NAME                asks the window called NAME to close

Needs Xvfb, xdpyinfo, xprop, xdotool and xwd (packages xvfb, x11-utils, xdotool, x11-apps) and
libX11 for `close`. Every wait has a timeout; nothing here waits forever.
"""

import ctypes
import ctypes.util
import math
import operator
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

TOOLS = ("Xvfb", "xdpyinfo", "xprop", "xdotool", "xwd")


class DisplayError(Exception):
    """A display, window or screenshot that did not turn up in time or was unreadable."""


def missing_tools():
    return [t for t in TOOLS if shutil.which(t) is None]


def wait_until(probe, timeout, interval=0.05):
    """Calls probe() until it returns something true; returns that, or None after timeout."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(interval)


def die_with_parent():
    """For Popen's preexec_fn: the child gets SIGTERM when this process dies, so a killed
    driver leaves no server or program behind."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def run_tool(args, display, timeout=10):
    env = dict(os.environ, DISPLAY=display)
    return subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=timeout, check=False)


class Xvfb:
    """A private X server on a display number of its own. Stopped on exit from the
    with-block."""

    def __init__(self, width=1280, height=720, timeout=20, dpi=None):
        self.size = (width, height)
        self.dpi = dpi
        self.timeout = timeout
        self.proc = None
        self.display = None
        self.log = None

    @property
    def env(self):
        return dict(os.environ, DISPLAY=self.display)

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        # A random high display number rather than the lowest free one (-displayfd): a number
        # that another test's server has just given up is then not reused while that server
        # may still be taking its sockets down.
        rng = random.Random()
        for _ in range(20):
            number = rng.randrange(1000, 60000)
            if os.path.exists("/tmp/.X%d-lock" % number):
                continue
            self.log = tempfile.TemporaryFile()
            self.proc = subprocess.Popen(
                # -noreset: without it the server resets when its last client leaves (the
                # readiness probe, say), and a client connecting meanwhile is refused.
                ["Xvfb", ":%d" % number, "-screen", "0", "%dx%dx24" % self.size,
                 "-nolisten", "tcp", "-noreset"]
                + (["-dpi", str(self.dpi)] if self.dpi else []),
                stdin=subprocess.DEVNULL, preexec_fn=die_with_parent,
                stdout=self.log, stderr=self.log)
            self.display = ":%d" % number
            try:
                if wait_until(self._answers, self.timeout, 0.1):
                    return
            except DisplayError:
                pass  # taken in the meantime, or it failed to start: another number
            self.stop()
        raise DisplayError("Xvfb did not start: " + self.log_text())

    def _answers(self):
        if self.proc.poll() is not None:
            raise DisplayError("Xvfb ended: " + self.log_text())
        return run_tool(["xdpyinfo"], self.display).returncode == 0

    def log_text(self):
        if self.log is None:
            return ""
        self.log.seek(0)
        return self.log.read().decode(errors="replace").strip()

    def stop(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(5)
        self.proc = None


def find_windows(display, name):
    """Ids of the mapped windows whose name matches the regular expression name."""
    result = run_tool(["xdotool", "search", "--onlyvisible", "--name", name], display)
    return [int(w) for w in result.stdout.split()]


def wait_for_window(display, name, timeout=20):
    """The id of the first mapped window called name; DisplayError after timeout."""
    found = wait_until(lambda: find_windows(display, name), timeout)
    if not found:
        raise DisplayError("no window called %r appeared on %s" % (name, display))
    return found[0]


def window_geometry(display, window):
    """(x, y, width, height) of a window on the screen."""
    result = run_tool(["xdotool", "getwindowgeometry", "--shell", str(window)], display)
    fields = dict(line.split("=", 1) for line in result.stdout.decode().split() if "=" in line)
    return tuple(int(fields[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def window_size_hints(display, window):
    """The size hints a window gives the window manager, as xprop prints them."""
    result = run_tool(["xprop", "-id", str(window), "WM_NORMAL_HINTS"], display)
    return result.stdout.decode(errors="replace")


class Image:
    """An RGB picture: rgb holds 3 bytes per pixel, row by row."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, bytes(rgb)

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.rgb[at:at + 3])

    def crop(self, left, top, width, height):
        rows = (self.rgb[3 * (y * self.width + left):3 * (y * self.width + left + width)]
                for y in range(top, top + height))
        return Image(width, height, b"".join(rows))

    def differences(self, other, most=5):
        """How many pixels differ from other (same size), and the first few as (x, y, ours,
        theirs)."""
        if (self.width, self.height) != (other.width, other.height):
            return self.width * self.height, []
        count, first = 0, []
        if self.rgb == other.rgb:
            return 0, first
        for y in range(self.height):
            row = slice(3 * y * self.width, 3 * (y + 1) * self.width)
            if self.rgb[row] == other.rgb[row]:
                continue
            for x in range(self.width):
                if self.pixel(x, y) != other.pixel(x, y):
                    count += 1
                    if len(first) < most:
                        first.append((x, y, self.pixel(x, y), other.pixel(x, y)))
        return count, first

    def save_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            f.write(self.rgb)


class Fit:
    """Where a window of any size shows a page of page_size: as large as the window allows
    with the page's proportions, in the window's middle, the rest bars; num / den window pixels
    per page pixel."""

    def __init__(self, page_size, window_size):
        (pw, ph), (ww, wh) = page_size, window_size
        num, den = (ww, pw) if ww * ph <= wh * pw else (wh, ph)
        common = math.gcd(num, den)
        self.num, self.den = num // common, den // common
        self.page_size, self.window_size = page_size, window_size
        self.width, self.height = pw * self.num // self.den, ph * self.num // self.den
        self.left, self.top = (ww - self.width) // 2, (wh - self.height) // 2

    def window(self, x, y):
        """The window pixel at the middle of page pixel (x, y)."""
        return (self.left + (2 * x + 1) * self.num // (2 * self.den),
                self.top + (2 * y + 1) * self.num // (2 * self.den))

    def whole(self, count):
        """(window pixel, page pixel) for the picture's window pixels along one axis that lie
        wholly inside one page pixel: all of them for a whole-number factor."""
        return [(d, d * self.den // self.num) for d in range(count)
                if d * self.den // self.num == ((d + 1) * self.den - 1) // self.num]

    def picture_differences(self, shot, page):
        """How many rows of the picture's window pixels that lie wholly inside one page pixel
        show a colour other than that page pixel's, and how many rows of the bars are not
        black: (0, 0) when the window shows the page as it should."""
        columns = self.whole(self.width)
        shown = operator.itemgetter(*[3 * (self.left + d) + c for d, _ in columns
                                      for c in range(3)])
        wanted = operator.itemgetter(*[3 * s + c for _, s in columns for c in range(3)])
        stride = 3 * shot.width
        wrong_rows = 0
        for d, s in self.whole(self.height):
            row = shot.rgb[stride * (self.top + d):stride * (self.top + d + 1)]
            page_row = page.rgb[3 * page.width * s:3 * page.width * (s + 1)]
            wrong_rows += shown(row) != wanted(page_row)
        ww, wh = self.window_size
        bar_rows = 0
        for y in range(wh):
            row = shot.rgb[stride * y:stride * y + 3 * ww]
            inside = self.top <= y < self.top + self.height
            bars = (row[:3 * self.left] + row[3 * (self.left + self.width):]) if inside else row
            bar_rows += bars.count(0) != len(bars)
        return wrong_rows, bar_rows

    def page_view(self, shot):
        """The screenshot scaled down to the page: for each page pixel the window pixel at its
        middle."""
        pw, ph = self.page_size
        columns = operator.itemgetter(*[3 * self.window(x, 0)[0] + c for x in range(pw)
                                        for c in range(3)])
        stride = 3 * shot.width
        rows = []
        for y in range(ph):
            wy = self.window(0, y)[1]
            rows.append(bytes(columns(shot.rgb[stride * wy:stride * (wy + 1)])))
        return Image(pw, ph, b"".join(rows))


def read_ppm(path):
    """A binary PPM (P6, maxval 255) as an Image."""
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    if fields[0] != b"P6" or fields[3] != b"255":
        raise DisplayError("%s is not an 8-bit binary PPM" % path)
    width, height = int(fields[1]), int(fields[2])
    rgb = data[at + 1:at + 1 + 3 * width * height]
    if len(rgb) != 3 * width * height:
        raise DisplayError("%s is cut short" % path)
    return Image(width, height, rgb)


def parse_xwd(data):
    """The picture of an xwd dump of a 24- or 32-bit TrueColor screen."""
    header = struct.unpack(">25I", data[:100])
    (header_size, _version, _format, _depth, width, height, _xoffset, byte_order, _unit,
     _bit_order, _pad, bits_per_pixel, bytes_per_line, _class, red_mask, green_mask,
     blue_mask, _bits_rgb, _entries, ncolors) = header[:20]
    if bits_per_pixel not in (24, 32):
        raise DisplayError("xwd: %d bits per pixel is not supported" % bits_per_pixel)
    step = bits_per_pixel // 8
    offsets = []
    for mask in (red_mask, green_mask, blue_mask):
        shift = (mask & -mask).bit_length() - 1
        if mask >> shift != 0xFF or shift % 8:
            raise DisplayError("xwd: colour mask %#x is not a whole byte" % mask)
        offsets.append(shift // 8 if byte_order == 0 else step - 1 - shift // 8)
    pixels = data[header_size + 12 * ncolors:]
    if len(pixels) < bytes_per_line * height:
        raise DisplayError("xwd: the dump is cut short")
    rgb = bytearray(3 * width * height)
    for y in range(height):
        row = pixels[y * bytes_per_line:y * bytes_per_line + step * width]
        out = slice(3 * width * y, 3 * width * (y + 1))
        line = bytearray(3 * width)
        for channel, offset in enumerate(offsets):
            line[channel::3] = row[offset::step]
        rgb[out] = line
    return Image(width, height, rgb)


def screenshot(display):
    """The whole screen of display as an Image."""
    result = run_tool(["xwd", "-root", "-silent"], display, timeout=20)
    if result.returncode != 0:
        raise DisplayError("xwd failed: " + result.stderr.decode(errors="replace").strip())
    return parse_xwd(result.stdout)


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(display, window):
    """Sends WM_DELETE_WINDOW to window, as a window manager does for its close button.
    (xdotool's windowclose destroys the window instead, which no program survives cleanly.)"""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise DisplayError("cannot connect to " + display)
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        if not x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(event)):
            raise DisplayError("XSendEvent failed")
        x11.XSync(dpy, 0)
    finally:
        x11.XCloseDisplay(dpy)


def main(argv):
    if len(argv) >= 2 and argv[0] == "run" and argv[1] == "--" and len(argv) > 2:
        with Xvfb() as x:
            try:
                return subprocess.run(argv[2:], env=x.env, check=False).returncode
            except KeyboardInterrupt:
                return 130
    display = os.environ.get("DISPLAY", "")
    if not display:
        print("xdisplay: DISPLAY is not set", file=sys.stderr)
        return 2
    if argv[:1] == ["wait-window"] and len(argv) in (2, 3):
        print(wait_for_window(display, argv[1], float(argv[2]) if len(argv) == 3 else 20))
    elif argv[:1] == ["pixel"] and len(argv) == 3:
        print("%02x%02x%02x" % screenshot(display).pixel(int(argv[1]), int(argv[2])))
    elif argv[:1] == ["screenshot"] and len(argv) == 2:
        screenshot(display).save_ppm(argv[1])
    elif argv[:1] == ["close"] and len(argv) == 2:
        close_window(display, wait_for_window(display, argv[1], 5))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except DisplayError as e:
        print("xdisplay: %s" % e, file=sys.stderr)
        sys.exit(1)
