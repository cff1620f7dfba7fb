#!/usr/bin/env python3
"""plotgraph used as a person uses it: the real program on a private Xvfb, presses made with
xdotool at window positions, console lines typed into its standard input once it has asked
for them, and both the console transcript and screenshots checked.

    e2e.py --program PATH/plotgraph --scenario NAME [--headless PATH/plotgraph-headless]
           [--keep DIR]

Scenarios: integrator, plot, plot-hold, window-keys-plain, close-at-console, destroyed, press-during-error-box, repaint,
scaled, long-plot, and with the console on a terminal: display-gone, window-killed,
fatal-signal, window-keys-edited; started without standard input or output: closed-input, closed-output.
Exit status 0 when the scenario passes, 1 on the first failure, 77 (skipped) when a tool it
needs is missing. The last screenshot of a failed wait is saved in --keep as
e2e-<scenario>-<what>.ppm.
"""

import argparse
import ctypes
import ctypes.util
import fcntl
import os
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.join(HERE, "..", "window"))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import presses  # noqa: E402
import xdisplay  # noqa: E402

TITLE = "PLOT GRAPH"
WIDTH, HEIGHT = 1200, 600

# Generous: the sanitizer builds start, integrate and plot slowly on a busy 2-core machine.
STARTUP_SECONDS = 60
SCREEN_SECONDS = 60
COMPUTE_SECONDS = 180
PLOT_SECONDS = 480  # a plot repaints the window some 2,000 times, slow under ThreadSanitizer
CLOSE_SECONDS = 1.0
EXIT_SECONDS = 30
# The program draws a screen and only then waits for a press; a press that arrives in between
# is discarded as stale. The screen showing is the signal; this covers the few instructions
# between the last repaint and the wait.
SETTLE_SECONDS = 0.3
# How long a screen must stay unchanged to count as waiting.
STEADY_SECONDS = 2.0

WHITE, BLACK = (255, 255, 255), (0, 0, 0)
RED, GREEN, BLUE = (255, 0, 0), (0, 255, 0), (0, 0, 255)

# Press positions (window coordinates; the window sits at the screen's top-left corner), from
# the build's list (PLOTGRAPH_PRESSES).
BUTTONS = presses.load()
MENU, EXIT = BUTTONS["MENU"], BUTTONS["EXIT"]
GRAPH_PLOTTER, INTEGRATOR, CALCULATOR = (BUTTONS["GRAPH_PLOTTER"], BUTTONS["INTEGRATOR"],
                                         BUTTONS["CALCULATOR"])
PLOT_A_FUNCTION = BUTTONS["PLOT_FUNCTION"]
OK = BUTTONS["OK"]
GO_BACK = BUTTONS["BACK"]

THANKS = "THANKYOU FOR USING OUR PROGRAM!\n\n"


class CheckFailed(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise CheckFailed(message)


# ---- pictures -------------------------------------------------------------------------

def count(shot, box, colour):
    """Pixels of exactly colour in box = (left, top, right, bottom), bounds inclusive."""
    left, top, right, bottom = box
    wanted = bytes(colour)
    found = 0
    for y in range(top, bottom + 1):
        row = shot.rgb[3 * (y * shot.width + left):3 * (y * shot.width + right + 1)]
        found += sum(1 for at in range(0, len(row), 3) if row[at:at + 3] == wanted)
    return found


def around(x, y, r):
    return (x - r, y - r, x + r, y + r)


def all_white(shot):
    return shot.rgb == b"\xff" * (3 * shot.width * shot.height)


# A stretch of the left edge of the tools screen's frame (250 x 500 at (600, 300)), away from
# every button of every screen, and the ink of the "GO BACK" label.
TOOLS_FRAME_EDGE = (470, 60, 480, 90)
GO_BACK_LABEL = (1103, 554, 1156, 563)

# A screen counts as shown once the sprite made last, a label, is drawn: right after it the
# program waits for a press.

def main_screen(shot):
    """ "  MENU  " in blue and "EXIT" in red, labels included, and nothing of the tools
    screen's frame."""
    return (count(shot, (445, 165, 755, 235), BLUE) >= 500
            and count(shot, (560, 192, 640, 208), BLUE) >= 70
            and count(shot, (445, 365, 755, 435), RED) >= 500
            and count(shot, (570, 392, 630, 408), RED) >= 50
            and count(shot, TOOLS_FRAME_EDGE, BLACK) == 0)


def tools_screen(shot):
    return (count(shot, TOOLS_FRAME_EDGE, BLACK) >= 20
            and count(shot, (495, 170, 705, 230), BLACK) >= 300
            and count(shot, (1075, 535, 1185, 585), BLACK) >= 200
            and count(shot, GO_BACK_LABEL, BLACK) >= 100
            and count(shot, (445, 165, 755, 235), BLUE) == 0)


def plot_choice_screen(shot):
    return (count(shot, (445, 170, 755, 230), BLACK) >= 500
            and count(shot, (445, 370, 755, 430), BLACK) >= 500
            and count(shot, (541, 394, 658, 403), BLACK) >= 200
            and count(shot, GO_BACK_LABEL, BLACK) >= 100
            and count(shot, TOOLS_FRAME_EDGE, BLACK) == 0)


def prompt_box(shot):
    return (count(shot, (555, 300, 645, 340), GREEN) >= 2500
            and count(shot, (593, 314, 606, 323), BLACK) >= 30)


def error_box(shot):
    return count(shot, (360, 265, 840, 335), RED) >= 25000


# ---- the display and the program ------------------------------------------------------

class Session:
    """One plotgraph on one private Xvfb. The transcript collects everything it writes on
    standard output; marks step through it so a prompt that repeats is waited for anew."""

    def __init__(self, x, program, keep, name, program_args=(), terminal=False, crlf=False):
        """program: the program's path, or the command that runs it (a list). crlf: its lines
        end in CR LF, read as LF."""
        self.x, self.keep, self.name = x, keep, name
        # Where the window shows the page; presses and screenshots go through it. The window's
        # inside starts at origin on the screen.
        self.fit = xdisplay.Fit((WIDTH, HEIGHT), (WIDTH, HEIGHT))
        self.origin = (0, 0)
        self.crlf = crlf
        self.work = tempfile.TemporaryDirectory()
        self.stderr_path = os.path.join(self.work.name, "stderr")
        self.stderr = open(self.stderr_path, "wb")
        self.terminal = Terminal() if terminal else None
        if self.terminal:
            # Standard input and error on a terminal of the program's own, as in a terminal
            # window: the console's line editor then takes the terminal while it reads.
            stdin, stderr, setup = self.terminal.slave, self.terminal.slave, self.terminal.lead
        else:
            stdin, stderr, setup = subprocess.PIPE, self.stderr, xdisplay.die_with_parent
        self.proc = subprocess.Popen(
            command(program) + list(program_args), env=program_env(x.env), stdin=stdin,
            stdout=subprocess.PIPE, stderr=stderr, preexec_fn=setup)
        self.out = bytearray()
        self.ended = False
        self.mark = 0
        self.changed = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.wid = None

    def _read(self):
        fd = self.proc.stdout.fileno()
        held = b""  # a CR whose LF may come with the next read
        while True:
            chunk = os.read(fd, 4096)
            text = chunk
            if self.crlf:
                text, held = held + chunk, b""
                if text.endswith(b"\r") and chunk:
                    text, held = text[:-1], b"\r"
                text = text.replace(b"\r\n", b"\n")
            with self.changed:
                self.out += text
                self.ended = not chunk
                self.changed.notify_all()
            if not chunk:
                return

    def transcript(self):
        with self.changed:
            return self.out.decode(errors="replace")

    def wait_for_text(self, text, timeout=SCREEN_SECONDS):
        """Waits until text appears after the mark, then moves the mark past it."""
        wanted = text.encode()
        end = time.monotonic() + timeout
        with self.changed:
            while True:
                at = self.out.find(wanted, self.mark)
                if at >= 0:
                    self.mark = at + len(wanted)
                    return
                left = end - time.monotonic()
                if left <= 0 or self.ended:
                    break
                self.changed.wait(left)
        raise CheckFailed("%r did not appear on the console within %d s%s; transcript:\n%s%s"
                          % (text, timeout, " (output ended)" if self.ended else "",
                             self.transcript(), self.stderr_note()))

    def answer(self, prompt, line, timeout=SCREEN_SECONDS):
        """Types line once the program has asked for it with prompt."""
        self.wait_for_text(prompt + "\n", timeout)
        self.type_line(line)

    def type_line(self, line):
        if self.terminal:
            self.terminal.type(line + "\n")
            return
        try:
            self.proc.stdin.write((line + "\n").encode())
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise CheckFailed("the program ended (status %s) before reading %r%s"
                              % (self.proc.poll(), line, self.stderr_note()))

    def stderr_note(self):
        text = self.stderr_text()
        return "\nthe program's stderr:\n" + text if text else ""

    def stderr_text(self):
        if self.terminal:
            return self.terminal.text()
        self.stderr.flush()
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def window(self):
        if self.wid is None:
            try:
                self.wid = xdisplay.wait_for_window(self.x.display, "^%s$" % TITLE,
                                                    STARTUP_SECONDS)
            except xdisplay.DisplayError as e:
                raise CheckFailed("%s; the program is %s; windows on the display:\n%s%s" % (
                    e, "running" if self.proc.poll() is None else
                    "gone (status %s)" % self.proc.returncode, self.window_list(),
                    self.stderr_note()))
        return self.wid

    def window_list(self):
        result = xdisplay.run_tool(["xwininfo", "-root", "-tree"], self.x.display)
        return result.stdout.decode(errors="replace")[-3000:]

    def window_shot(self):
        """The window's inside on the screen."""
        return xdisplay.screenshot(self.x.display).crop(*(self.origin + self.fit.window_size))

    def shot(self):
        """The window's picture at the page's size."""
        shot = self.window_shot()
        if self.fit.window_size == (WIDTH, HEIGHT):
            return shot
        return self.fit.page_view(shot)

    def wait_for_screen(self, predicate, what, timeout=SCREEN_SECONDS, poll=0.2):
        """Screenshots until predicate holds, poll seconds apart (once a second after five
        seconds); returns that screenshot."""
        last = [None]

        def probe():
            expect(self.proc.poll() is None, "the program ended (status %s) while waiting for "
                   "%s%s" % (self.proc.returncode, what, self.stderr_note()))
            last[0] = self.shot()
            return predicate(last[0])

        # Screenshots cost the machine too: quick at first, then once a second for the
        # long waits (a plot under a sanitizer).
        start = time.monotonic()
        while True:
            if probe():
                return last[0]
            waited = time.monotonic() - start
            if waited >= timeout:
                break
            time.sleep(poll if waited < 5 else 1.0)
        raise CheckFailed("%s did not show within %d s; screenshot saved as %s; the console "
                          "so far:\n%s" % (what, timeout, self.save(last[0], what),
                                            self.transcript()))

    def stays(self, predicate, what, seconds=STEADY_SECONDS):
        """The screen keeps matching predicate for seconds, and the program keeps running."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            shot = self.shot()
            expect(predicate(shot), "%s did not stay on screen; screenshot saved as %s"
                   % (what, self.save(shot, what)))
            expect(self.proc.poll() is None, "the program ended (status %s) instead of "
                   "waiting on %s" % (self.proc.returncode, what))
            time.sleep(0.2)

    def save(self, shot, what):
        path = os.path.join(self.keep, "e2e-%s-%s.ppm" % (self.name, what.replace(" ", "-")))
        shot.save_ppm(path)
        return path

    def press(self, position, screen, what):
        """Waits for screen to show, then presses the left button at position."""
        self.window()
        self.wait_for_screen(screen, what)
        time.sleep(SETTLE_SECONDS)
        self.click(self.fit.window(*position))

    def click(self, window_xy):
        """A left-button click at a position in the window."""
        xdotool(self.x.display, "mousemove", self.origin[0] + window_xy[0],
                self.origin[1] + window_xy[1], "click", 1)

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def finish(self):
        """Checks that the program wrote nothing on stderr (sanitizer reports included)."""
        self.reader.join(10)
        errors = self.stderr_text()
        expect(errors == "", "the program wrote on stderr:\n" + errors)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(10)
        for stream in (self.proc.stdin, self.proc.stdout):
            try:
                if stream:
                    stream.close()
            except OSError:
                pass  # the program is gone; a pending write has nowhere to go
        if self.terminal:
            self.terminal.close()
        self.stderr.close()
        self.work.cleanup()


class Terminal:
    """A pseudo-terminal for the program's standard input and error, made its controlling
    terminal with the program in its foreground. What the program writes there (and the echo
    of what is typed) collects in text()."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        self.output = bytearray()
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def lead(self):
        """For Popen's preexec_fn."""
        xdisplay.die_with_parent()
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    def _read(self):
        while True:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                return  # the terminal is closed
            if not chunk:
                return
            with self.lock:
                self.output += chunk

    def type(self, text):
        os.write(self.master, text.encode())

    def text(self):
        with self.lock:
            return self.output.decode(errors="replace")

    def line_mode(self):
        """Whether the terminal reads whole lines and echoes them, as a shell leaves it."""
        lflag = termios.tcgetattr(self.slave)[3]
        return bool(lflag & termios.ICANON) and bool(lflag & termios.ECHO)

    def close(self):
        for fd in (self.slave, self.master):
            try:
                os.close(fd)
            except OSError:
                pass


def command(program):
    """The command that runs program: its path, or a list."""
    return list(program) if isinstance(program, (list, tuple)) else [program]


def program_env(env):
    """ThreadSanitizer sleeps a second at exit by default, even at _exit, and closing is
    timed; LeakSanitizer skips what libdbus keeps on purpose."""
    tsan = env.get("TSAN_OPTIONS", "")
    if "atexit_sleep_ms" not in tsan:
        env["TSAN_OPTIONS"] = (tsan + " atexit_sleep_ms=0").strip()
    lsan = env.get("LSAN_OPTIONS", "")
    if "suppressions" not in lsan:
        env["LSAN_OPTIONS"] = (lsan + " suppressions=%s print_suppressions=0"
                               % os.path.join(HERE, "lsan.supp")).strip()
    return env


def xdotool(display, *args):
    result = xdisplay.run_tool(["xdotool"] + [str(a) for a in args], display)
    expect(result.returncode == 0, "xdotool %s failed: %s"
           % (" ".join(map(str, args)), result.stderr.decode(errors="replace")))


class Cover:
    """A plain black window mapped over part of the screen, as another application's window
    would be; destroying it exposes what it covered."""

    def __init__(self, display, left, top, width, height):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11 = self.x11
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        x11.XCreateSimpleWindow.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
            ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        for name in ("XMapRaised", "XDestroyWindow"):
            getattr(x11, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.dpy = x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise CheckFailed("cannot connect to " + display)
        root = x11.XDefaultRootWindow(self.dpy)
        self.window = x11.XCreateSimpleWindow(self.dpy, root, left, top, width, height, 0,
                                              0, 0)
        x11.XMapRaised(self.dpy, self.window)
        x11.XSync(self.dpy, 0)

    def remove(self):
        if self.dpy:
            self.x11.XDestroyWindow(self.dpy, self.window)
            self.x11.XSync(self.dpy, 0)
            self.x11.XCloseDisplay(self.dpy)
            self.dpy = None


# ---- the headless program's frame, for comparison ---------------------------------------

def read_png(path):
    """A non-interlaced 8-bit RGB or RGBA, or palette PNG as an xdisplay.Image."""
    with open(path, "rb") as f:
        data = f.read()
    expect(data[:8] == b"\x89PNG\r\n\x1a\n", "%s is not a PNG" % path)
    at, idat, header, palette = 8, b"", None, b""
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    depth, colour_type, interlace = header[8], header[9], header[12]
    indexed = colour_type == 3 and depth in (1, 2, 4, 8)
    expect(interlace == 0 and (indexed or depth == 8 and colour_type in (2, 6)),
           "%s: unsupported PNG layout" % path)
    step = 1 if indexed else 3 if colour_type == 2 else 4
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8 if indexed else width * step
    if indexed:
        # Each byte of a row as the colours of the pixels it packs.
        per_byte, mask = 8 // depth, (1 << depth) - 1
        colours = [palette[3 * k:3 * k + 3] for k in range(len(palette) // 3)]
        colours += [b"\0\0\0"] * (256 - len(colours))
        unpacked = [b"".join(colours[(v >> (8 - depth * (k + 1))) & mask]
                             for k in range(per_byte)) for v in range(256)]
    previous = bytearray(stride)
    rgb = bytearray()
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        if kind == 0 or (kind == 2 and not any(row)):
            # Most rows repeat the one above: nothing to undo, or a plain copy.
            row = row if kind == 0 else bytearray(previous)
            kind = 0
        for i in range(stride if kind else 0):
            a = row[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + a) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + b) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                row[i] = (row[i] + pred) & 0xFF
        previous = row
        if indexed:
            rgb += b"".join(unpacked[v] for v in row)[:3 * width]
        elif step == 3:
            rgb += row
        else:
            for i in range(0, stride, 4):
                rgb += row[i:i + 3]
    return xdisplay.Image(width, height, rgb)


def headless_final(headless, clicks):
    """The picture plotgraph-headless ends on after the presses, waiting for the next one."""
    with tempfile.TemporaryDirectory() as work:
        final = os.path.join(work, "final.png")
        result = subprocess.run(
            command(headless) + ["--clicks", " ".join("%d,%d" % c for c in clicks), "--final",
                                 final],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            timeout=COMPUTE_SECONDS, check=False)
        expect(result.returncode == 3, "plotgraph-headless ended with status %d, not 3 (no "
               "press left)" % result.returncode)
        return read_png(final).crop(0, 0, WIDTH, HEIGHT)


class HeadlessPlot:
    """plotgraph-headless given the same presses and lines, started at once so that it plots
    while the real window does; frame() is the picture it saves at the plot's pause."""

    def __init__(self, headless, console_input, clicks):
        self.work = tempfile.TemporaryDirectory()
        self.proc = subprocess.Popen(
            command(headless) + ["--clicks", " ".join("%d,%d" % c for c in clicks),
                                 "--frames", self.work.name],
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=xdisplay.die_with_parent)
        self.proc.stdin.write(console_input.encode())
        self.proc.stdin.close()

    def frame(self):
        try:
            self.proc.wait(PLOT_SECONDS)
        except subprocess.TimeoutExpired:
            raise CheckFailed("plotgraph-headless did not finish within %d s" % PLOT_SECONDS)
        frame = os.path.join(self.work.name, "0001.png")
        expect(os.path.exists(frame), "plotgraph-headless saved no frame of the plot")
        return read_png(frame).crop(0, 0, WIDTH, HEIGHT)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(10)
        self.work.cleanup()


# ---- scenarios ---------------------------------------------------------------------------

def open_tool(s, position):
    """From the main screen through the tools screen to the console prompt box and its OK."""
    s.press(MENU, main_screen, "main screen")
    s.press(position, tools_screen, "tools screen")
    s.press(OK, prompt_box, "console prompt box")


def exit_program(s):
    s.press(EXIT, main_screen, "main screen before EXIT")
    status = s.wait_exit(EXIT_SECONDS)
    expect(status == 0, "EXIT ended the program with status %s, not 0" % status)


def close_window(s, when, destroy=False, seconds=CLOSE_SECONDS):
    """Closes the window as a window manager's close button does, or destroys it as another
    client can (xdotool windowclose); either way the program must end within seconds with
    status 0 and leave nothing running."""
    start = time.monotonic()
    if destroy:
        xdotool(s.x.display, "windowclose", s.window())
    else:
        xdisplay.close_window(s.x.display, s.window())
    status = s.wait_exit(seconds)
    took = time.monotonic() - start
    expect(status is not None, "the program still runs %.1f s after its window was closed %s"
           % (seconds, when))
    expect(status == 0, "closing the window %s ended the program with status %s"
           % (when, status))
    expect(not os.path.exists("/proc/%d" % s.proc.pid), "the program's process is left over")
    print("ok: closed %s, ended with status 0 in %.3f s" % (when, took))


def scenario_integrator(s, _headless):
    open_tool(s, INTEGRATOR)
    s.answer("ENTER THE FUNCTION :\n", "x*x")
    # Both limits truncate to 0: refused, and asked again without the function.
    s.answer("Enter the Lower Limit 'a' :", "0.2")
    s.answer("Enter the Upper Limit 'b' :", "0.7")
    s.answer("Enter the Lower Limit 'a' :", "0")
    s.answer("Enter the Upper Limit 'b' :", "1")
    s.wait_for_text(THANKS, COMPUTE_SECONDS)
    s.wait_for_screen(main_screen, "main screen after the integrator")
    print("ok: integrator answered, main screen back")
    exit_program(s)
    s.finish()
    expected = ("\n\nYOU CHOSE THE INTEGRATOR !\n\n"
                "ENTER THE FUNCTION :\n\n"
                "Enter the Lower Limit 'a' :\n"
                "Enter the Upper Limit 'b' :\n"
                "!!!  Are you Kidding  !!!\n\nTry Again\n\n"
                "Enter the Lower Limit 'a' :\n"
                "Enter the Upper Limit 'b' :\n"
                "Integral of the given function is :0.333334\n\n" + THANKS)
    transcript = s.transcript()
    expect(transcript == expected, "transcript differs:\n--- got ---\n%s\n--- expected ---\n%s"
           % (transcript, expected))
    print("ok: exact transcript, EXIT with status 0")


PLOT_LINES = ["x*x", "-2", "2"]
PLOT_CLICKS = [MENU, GRAPH_PLOTTER, PLOT_A_FUNCTION, OK]


def start_plot(s, lines=PLOT_LINES):
    s.press(MENU, main_screen, "main screen")
    s.press(GRAPH_PLOTTER, tools_screen, "tools screen")
    s.press(PLOT_A_FUNCTION, plot_choice_screen, "plot choice screen")
    s.press(OK, prompt_box, "console prompt box")
    s.answer("ENTER THE FUNCTION :\n", lines[0])
    s.answer("Enter the Lower Limit 'a' :", lines[1])
    s.answer("Enter the Upper Limit 'b' :", lines[2])
    s.wait_for_text("YOUR GRAPH IS BEIING PLOTTED ON THE 'PLOT GRAPH' WINDOW\n",
                    COMPUTE_SECONDS)


def square_plot_done(shot):
    """x*x over [-2, 2]: both markers are the last things drawn."""
    return (count(shot, around(895, 10, 8), BLUE) >= 10
            and count(shot, around(600, 300, 8), GREEN) >= 10)


def check_square_plot(shot):
    # The maximum 4 is reached at both ends; the marker sits at the right one.
    expect(count(shot, around(305, 10, 8), BLUE) == 0, "a blue marker at the left end")
    for x in (-1.5, -1.0, -0.5, 0.5, 1.0, 1.5):
        sx, sy = round(600 + 147.5 * x), round(300 - 72.5 * x * x)
        expect(count(shot, around(sx, sy, 2), RED) >= 1,
               "no red curve near (%d, %d) for x = %g" % (sx, sy, x))
    expect(count(shot, (0, 299, 1199, 301), BLACK) >= 900, "no x axis at y = 300")
    expect(count(shot, (599, 320, 601, 599), BLACK) >= 250, "no y axis at x = 600")
    # Legend, bottom left: dots, labels, and the point of each extremum.
    expect(count(shot, (0, 563, 14, 577), BLUE) >= 8, "no blue legend dot at (7, 570)")
    expect(count(shot, (0, 583, 14, 597), GREEN) >= 8, "no green legend dot at (7, 590)")
    for cx, cy, what in [(60, 570, "GLOBAL MAX"), (60, 590, "GLOBAL MIN"),
                         (180, 570, "xmax"), (250, 570, "ymax"), (210, 570, "comma"),
                         (180, 590, "xmin"), (250, 590, "ymin"), (210, 590, "comma"),
                         (80, 20, "title"), (1150, 310, "X-AXIS"), (560, 40, "Y-AXIS")]:
        expect(count(shot, (cx - 6, cy - 6, cx + 6, cy + 6), BLACK) >= 2,
               "no %s text at (%d, %d)" % (what, cx, cy))


def scenario_plot(s, headless):
    reference = HeadlessPlot(headless, "\n".join(PLOT_LINES) + "\n", PLOT_CLICKS) \
        if headless else None
    try:
        start_plot(s)
        s.wait_for_screen(square_plot_done, "finished plot", PLOT_SECONDS)
        # A screenshot may catch the window between two rectangles of one update; the plot
        # has none after its markers.
        time.sleep(SETTLE_SECONDS)
        shot = s.shot()
        check_square_plot(shot)
        if reference:
            frame = reference.frame()
            differ, first = shot.differences(frame)
            if differ:
                s.save(frame, "headless frame")
                raise CheckFailed("the window differs from plotgraph-headless's frame in %d "
                                  "pixels, first (x, y, window, headless): %s; window saved "
                                  "as %s" % (differ, first, s.save(shot, "plot")))
            print("ok: the window equals plotgraph-headless's frame of the same plot")
    finally:
        if reference:
            reference.close()
    s.stays(square_plot_done, "plot during its pause")
    print("ok: plot with red curve, markers at (895, 10) and (600, 300), legend")
    close_window(s, "during the plot's pause")
    s.finish()


def thank_you_box(shot):
    return count(shot, (460, 260, 740, 340), GREEN) >= 20000


def window_name(s):
    result = xdisplay.run_tool(["xdotool", "getwindowname", str(s.window())], s.x.display)
    return result.stdout.decode(errors="replace").strip()


def scenario_plot_hold(s, _headless):
    """plotgraph --plot-hold 1: the plot stays about a second, its title counting the time
    left, then the thank-you box and the main screen follow by themselves."""
    titles, watching = [], threading.Event()

    def watch_title():
        while not watching.is_set():
            name = window_name(s)
            if not titles or titles[-1] != name:
                titles.append(name)
            time.sleep(0.05)

    start_plot(s)
    watcher = threading.Thread(target=watch_title, daemon=True)
    watcher.start()
    try:
        s.wait_for_screen(square_plot_done, "finished plot", PLOT_SECONDS, poll=0.05)
        shown = time.monotonic()
        s.wait_for_screen(thank_you_box, "thank-you box after the plot's hold", SCREEN_SECONDS,
                          poll=0.05)
        held = time.monotonic() - shown
        s.wait_for_screen(main_screen, "main screen after the thank-you box")
    finally:
        watching.set()
        watcher.join(10)
    # The hold runs from before the plot can be seen; a loaded machine adds to it.
    expect(held < 20, "the thank-you box came %.1f s after the plot, not about 1 s" % held)
    expect("PLOT GRAPH - plot stays 0:01" in titles, "the title never showed the time left: "
           "%s" % titles)
    expect(titles[-1] == TITLE, "the title is %r after the hold, not %r" % (titles[-1], TITLE))
    print("ok: the thank-you box %.2f s after the plot was seen; titles %s" % (held, titles))
    exit_program(s)
    s.finish()


def type_into_window(s, text, enter=True):
    """Types text with the keyboard into the program's window, which takes the focus."""
    xdotool(s.x.display, "windowfocus", "--sync", s.window())
    xdotool(s.x.display, "type", "--delay", "20", text)
    if enter:
        xdotool(s.x.display, "key", "Return")


def scenario_window_keys_edited(s, _headless):
    """The console on a terminal, its line in the line editor: a function typed into the
    window after OK shows in the editor's line and arrives as the console's line."""
    open_tool(s, INTEGRATOR)
    s.wait_for_text("ENTER THE FUNCTION :\n\n")
    time.sleep(SETTLE_SECONDS)  # the editor takes the terminal
    type_into_window(s, "x*x")
    s.answer("Enter the Lower Limit 'a' :", "0")
    s.answer("Enter the Upper Limit 'b' :", "1")
    s.wait_for_text("Integral of the given function is :", COMPUTE_SECONDS)
    expect("x*x" in s.terminal.text(), "the terminal does not show the window's keys: %r"
           % s.terminal.text())
    print("ok: the function typed into the window was the console's line, shown there")
    exit_program(s)


def scenario_window_keys_plain(s, _headless):
    """The console on a pipe: keys typed into the window while nothing is asked stay the
    window's; while a line is asked they make that line, echoed on the console."""
    s.window()
    s.wait_for_screen(main_screen, "main screen")
    type_into_window(s, "9+", enter=False)  # nothing asks yet
    open_tool(s, INTEGRATOR)
    s.wait_for_text("ENTER THE FUNCTION :\n\n")
    time.sleep(SETTLE_SECONDS)
    type_into_window(s, "x*y", enter=False)
    xdotool(s.x.display, "key", "BackSpace")  # a slip, erased
    type_into_window(s, "x")
    s.wait_for_text("Enter the Lower Limit 'a' :\n")
    type_into_window(s, "0")
    s.answer("Enter the Upper Limit 'b' :", "1")  # the console still answers too
    s.wait_for_text("Integral of the given function is :", COMPUTE_SECONDS)
    s.wait_for_text(THANKS)
    transcript = s.transcript()
    expect("ENTER THE FUNCTION :\n\nx*y\b \bx\n" in transcript and "INVALID" not in transcript,
           "the window's keys did not make the function's line alone: %r" % transcript)
    print("ok: the window's keys made the console's lines, echoed there; earlier keys stayed "
          "the window's")
    exit_program(s)
    s.finish()


def scenario_close_at_console(s, _headless):
    open_tool(s, INTEGRATOR)
    s.wait_for_text("ENTER THE FUNCTION :\n\n")
    s.wait_for_screen(all_white, "empty window while the console waits")
    close_window(s, "while the console waits for the function")
    s.finish()


def scenario_destroyed(s, _headless):
    s.press(MENU, main_screen, "main screen")
    s.wait_for_screen(tools_screen, "tools screen")
    close_window(s, "by another client at the tools screen", destroy=True)
    s.finish()


def scenario_press_during_error_box(s, _headless):
    open_tool(s, CALCULATOR)
    s.answer("ENTER THE FUNCTION :\n", "log(x)")
    s.answer("Enter the value of x at which value is to be found out:", "-1")
    s.wait_for_text("PLEASE CHECK THE POINT AND GIVE A PROPER ONE !!!\n\n", COMPUTE_SECONDS)
    # Where "  MENU  " will be once the box has gone.
    s.press(MENU, error_box, "error box")
    expect(error_box(s.shot()), "the error box was gone before the press was made; the "
           "check needs the press inside its 5 seconds")
    s.wait_for_text("Value of function at point : -1  is:  nan\n\n" + THANKS)
    s.wait_for_screen(main_screen, "main screen after the error box")
    s.stays(main_screen, "main screen waiting after the error box")
    print("ok: the press made during the error box was discarded")
    exit_program(s)
    s.finish()


def expose_returns(s, expected, what):
    """Covers and uncovers the window, then unmaps and maps it: each time the picture comes
    back by itself, pixel for pixel."""
    cover = Cover(s.x.display, 300, 150, 600, 300)
    try:
        covered = s.shot()
        expect(covered.pixel(600, 300) == BLACK and covered.rgb != expected.rgb,
               "the covering window does not show over the program's window")
    finally:
        cover.remove()
    s.wait_for_screen(lambda shot: shot.rgb == expected.rgb, "%s after uncovering" % what)
    wid = s.window()
    xdotool(s.x.display, "windowunmap", "--sync", wid)
    expect(s.shot().rgb != expected.rgb, "unmapping left the window's picture in place")
    xdotool(s.x.display, "windowmap", "--sync", wid)
    s.wait_for_screen(lambda shot: shot.rgb == expected.rgb, "%s after mapping" % what)
    print("ok: %s repainted after being covered and after being unmapped" % what)


def scenario_repaint(s, _headless):
    # Blocked on the console: the window is empty but must still be painted.
    open_tool(s, INTEGRATOR)
    s.wait_for_text("ENTER THE FUNCTION :\n\n")
    blank = s.wait_for_screen(all_white, "empty window while the console waits")
    expose_returns(s, blank, "empty window while the console waits")
    s.type_line("x")
    s.answer("Enter the Lower Limit 'a' :", "0")
    s.answer("Enter the Upper Limit 'b' :", "1")
    s.wait_for_text(THANKS, COMPUTE_SECONDS)
    # Blocked in the plot's pause: the whole plot comes back.
    start_plot(s, ["x", "0", "1"])
    plot = s.wait_for_screen(lambda shot: count(shot, around(1190, 10, 8), BLUE) >= 10,
                             "finished plot of x", PLOT_SECONDS)
    expose_returns(s, plot, "plot during its pause")
    close_window(s, "during the plot's pause")
    s.finish()


def same_picture(s, frame, what):
    """The whole window shows frame through the fit: exact where a window pixel lies inside
    one page pixel (everywhere at a whole-number factor), black bars around."""
    def matches():
        return s.fit.picture_differences(s.window_shot(), frame) == (0, 0) or None

    if not xdisplay.wait_until(matches, SCREEN_SECONDS, 0.2):
        raise CheckFailed("%s: the window does not show plotgraph-headless's frame; "
                          "screenshot saved as %s" % (what, s.save(s.window_shot(), what)))


def scenario_scaled(s, headless):
    """plotgraph --scale 2 opens at 2400 x 1200 and shows each page pixel as two by two; a
    press at twice the position of "  MENU  " opens the tools screen. Resized to 1800 x 1000
    (1.5 times, bars above and below) it shows the same screen, and "GO BACK" and "EXIT" work
    where they are now shown."""
    expect((s.fit.num, s.fit.den) == (2, 1), "the window is not at twice the page's size")
    s.window()
    s.wait_for_screen(main_screen, "main screen at twice the size")
    if headless:
        same_picture(s, headless_final(headless, []), "main screen at twice the size")
    time.sleep(SETTLE_SECONDS)
    xdotool(s.x.display, "mousemove", 2 * MENU[0], 2 * MENU[1], "click", 1)
    s.wait_for_screen(tools_screen, "tools screen at twice the size")
    tools = headless_final(headless, [MENU]) if headless else None
    if tools:
        same_picture(s, tools, "tools screen at twice the size")
    print("ok: twice the size, the page's pixels doubled, MENU pressed at twice its position")

    xdotool(s.x.display, "windowsize", "--sync", s.window(), 1800, 1000)
    geometry = xdisplay.window_geometry(s.x.display, s.window())
    expect(geometry == (0, 0, 1800, 1000), "resized, the window is at %s" % (geometry,))
    s.fit = xdisplay.Fit((WIDTH, HEIGHT), (1800, 1000))
    s.wait_for_screen(tools_screen, "tools screen resized")
    if tools:
        same_picture(s, tools, "tools screen resized")
    s.press(GO_BACK, tools_screen, "tools screen resized")
    print("ok: resized to 1800 x 1000, the same picture")
    exit_program(s)
    s.finish()
    expect(s.transcript() == "", "the program wrote on the console: %r" % s.transcript())
    print("ok: GO BACK and EXIT pressed in the resized window, status 0")


LONG_PLOT_LINES = ["sin(x)", "0", "100000"]
# sin over [0, 100000] fills x from 600 to 1190 with red from top to bottom, left to right.
LONG_PLOT_LEFT = (600, 10, 700, 590)
LONG_PLOT_RIGHT = (1100, 10, 1190, 590)


def long_plot_partly_drawn(shot):
    return count(shot, LONG_PLOT_LEFT, RED) >= 1000 and count(shot, LONG_PLOT_RIGHT, RED) == 0


def long_plot_done(shot):
    return count(shot, LONG_PLOT_RIGHT, RED) >= 1000


def red_pixels(shot):
    wanted = bytes(RED)
    return {at for at in range(0, len(shot.rgb), 3) if shot.rgb[at:at + 3] == wanted}


def scenario_long_plot(s, headless):
    """The widest interval: ten million samples. The window shows the curve drawn left to
    right (a screenshot that catches part of it finds that part on the finished curve), then
    the finished plot, pixel for pixel the headless program's."""
    reference = HeadlessPlot(headless, "\n".join(LONG_PLOT_LINES) + "\n", PLOT_CLICKS) \
        if headless else None
    try:
        start_plot(s, LONG_PLOT_LINES)
        # The curve is drawn from a few thousand lines once the samples are in, often between
        # two looks: a partly drawn one is checked where a look catches it.
        partial = s.wait_for_screen(
            lambda shot: long_plot_partly_drawn(shot) or long_plot_done(shot),
            "partly drawn or finished curve", PLOT_SECONDS, poll=0.01)
        if long_plot_partly_drawn(partial):
            print("ok: %d red pixels on the left and none on the right during the plot"
                  % count(partial, LONG_PLOT_LEFT, RED))
        done = s.wait_for_screen(long_plot_done, "finished curve", PLOT_SECONDS)
        if reference:
            frame = reference.frame()
            s.wait_for_screen(lambda shot: shot.rgb == frame.rgb,
                              "plotgraph-headless's frame of the plot", SCREEN_SECONDS)
            done = frame
            print("ok: the finished plot equals plotgraph-headless's frame")
        else:
            s.stays(long_plot_done, "finished curve")
        # The markers, drawn last, and the axes, shown over the curve (a look can catch the
        # curve before the axis over it is shown again), may cover some of the curve.
        kept = {bytes(RED), bytes(BLUE), bytes(GREEN), bytes((0, 0, 0))}
        lost = [at for at in red_pixels(partial) if done.rgb[at:at + 3] not in kept]
        expect(not lost, "%d red pixels of the partly drawn curve are not on the finished "
               "one; screenshot saved as %s" % (len(lost), s.save(partial, "partly drawn curve")))
        print("ok: the partly drawn curve lies on the finished one")
    finally:
        if reference:
            reference.close()
    close_window(s, "during the plot's pause")
    s.finish()


def editing_a_function(s):
    """From the main screen to the integrator's function prompt, where half a function is
    typed on the terminal: the line editor then holds the terminal in its own modes."""
    open_tool(s, INTEGRATOR)
    s.wait_for_text("ENTER THE FUNCTION :\n\n")
    s.terminal.type("sin(x")
    edited = xdisplay.wait_until(
        lambda: "sin(x" in s.terminal.text() and not s.terminal.line_mode(), SCREEN_SECONDS)
    expect(edited, "the line editor did not take the terminal; it shows: %r"
           % s.terminal.text())


def ended_on_terminal(s, what, wanted_status, wanted_message):
    """The program ended by itself with wanted_status, the terminal back in line mode, and
    its last words on the terminal wanted_message on a line of their own (None: nothing)."""
    status = s.wait_exit(EXIT_SECONDS)
    expect(status is not None, "the program still runs %d s after %s" % (EXIT_SECONDS, what))
    wanted = "\n" + wanted_message + "\n" if wanted_message else ""
    # What the program wrote last may still be on its way through the terminal.
    xdisplay.wait_until(lambda: s.terminal.text().replace("\r", "").endswith("sin(x" + wanted),
                        5)
    shown = s.terminal.text().replace("\r", "")
    expect(status == wanted_status, "after %s the status is %s, not %s; the terminal shows: %r"
           % (what, status, wanted_status, shown))
    expect(s.terminal.line_mode(), "after %s the terminal was left in the line editor's modes"
           % what)
    said = shown.split("sin(x", 1)[1]
    expect(said == wanted, "after %s the terminal shows %r after the typed text, not %r"
           % (what, said, wanted))
    print("ok: %s: status %s, the terminal as it was%s"
          % (what, status, ", " + wanted_message if wanted_message else ""))


LOST = "plotgraph: the display connection was lost"


def scenario_display_gone(s, _headless):
    editing_a_function(s)
    s.x.stop()
    ended_on_terminal(s, "the display server ended", 7, LOST)


def scenario_window_killed(s, _headless):
    editing_a_function(s)
    xdotool(s.x.display, "windowkill", s.window())
    ended_on_terminal(s, "another client killed the window's connection", 7, LOST)


def scenario_fatal_signal(s, _headless):
    editing_a_function(s)
    os.kill(s.proc.pid, signal.SIGABRT)
    ended_on_terminal(s, "SIGABRT", -signal.SIGABRT, None)


def closed_console(s, status, message):
    """plotgraph started without one of its standard descriptors: the window works, and the
    console ends the program with its own status and message, instead of the display's
    connection taking the descriptor's place."""
    open_tool(s, INTEGRATOR)
    got = s.wait_exit(EXIT_SECONDS)
    expect(got == status, "the program %s, not with status %d%s"
           % ("still runs" if got is None else "ended with status %s" % got, status,
              s.stderr_note()))
    expect(message in s.stderr_text(), "no %r on stderr%s" % (message, s.stderr_note()))
    print("ok: status %d, %s" % (status, message))


def scenario_closed_input(s, _headless):
    closed_console(s, 4, "plotgraph: the console input ended")


def scenario_closed_output(s, _headless):
    closed_console(s, 6, "plotgraph: cannot write the console output")


SCENARIOS = {
    "integrator": scenario_integrator,
    "plot": scenario_plot,
    "plot-hold": scenario_plot_hold,
    "window-keys-edited": scenario_window_keys_edited,
    "window-keys-plain": scenario_window_keys_plain,
    "close-at-console": scenario_close_at_console,
    "destroyed": scenario_destroyed,
    "press-during-error-box": scenario_press_during_error_box,
    "repaint": scenario_repaint,
    "scaled": scenario_scaled,
    "long-plot": scenario_long_plot,
    "display-gone": scenario_display_gone,
    "window-killed": scenario_window_killed,
    "fatal-signal": scenario_fatal_signal,
    "closed-input": scenario_closed_input,
    "closed-output": scenario_closed_output,
}
# Scenarios that need more than the defaults: the program's arguments, the screen's size and
# the window's size.
SETUPS = {"scaled": (["--scale", "2"], (2560, 1440), (2 * WIDTH, 2 * HEIGHT)),
          "plot-hold": (["--plot-hold", "1"], (1280, 720), (WIDTH, HEIGHT))}
# Scenarios with the console on a terminal of the program's own.
ON_TERMINAL = {"display-gone", "window-killed", "fatal-signal", "window-keys-edited"}
# Scenarios whose program starts with a standard descriptor closed (shell redirections).
CLOSED = {"closed-input": "<&-", "closed-output": ">&-"}


def run(args):
    program_args, screen, size = SETUPS.get(args.scenario, ((), (1280, 720), (WIDTH, HEIGHT)))
    with xdisplay.Xvfb(*screen) as x:
        program = args.program
        if args.scenario in CLOSED:
            program = ["sh", "-c", 'exec "$0" "$@" ' + CLOSED[args.scenario], program]
        s = Session(x, program, args.keep, args.scenario, program_args,
                    terminal=args.scenario in ON_TERMINAL)
        try:
            s.window()
            geometry = xdisplay.window_geometry(x.display, s.window())
            expect(geometry == (0, 0) + size,
                   "window at (x, y, w, h) %s, not at the top-left with %d x %d"
                   % ((geometry,) + size))
            s.fit = xdisplay.Fit((WIDTH, HEIGHT), size)
            SCENARIOS[args.scenario](s, args.headless)
        finally:
            s.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--scenario", required=True, choices=sorted(SCENARIOS))
    parser.add_argument("--headless")
    parser.add_argument("--keep", default=os.getcwd())
    args = parser.parse_args()
    missing = xdisplay.missing_tools()
    if missing:
        print("skipped: missing %s" % ", ".join(missing))
        return 77
    # A ctest timeout or a Ctrl-C still runs the clean-up of the with-blocks.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    start = time.monotonic()
    try:
        run(args)
    except (CheckFailed, xdisplay.DisplayError, subprocess.TimeoutExpired) as e:
        print("FAIL:", e)
        return 1
    print("passed: %s in %.1f s" % (args.scenario, time.monotonic() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
