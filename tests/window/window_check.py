#!/usr/bin/env python3
"""The real-window check: window_check (the SDL window backend) on a private Xvfb, driven
with xdotool and checked against screenshots.

    window_check.py --program PATH/window_check [--keep DIR]

Exit status 0 when every check passes, 1 on the first failure, 77 (skipped) when a tool it
needs is missing. Screens that do not match are saved as PPM files in --keep (default: the
current directory) as window_check_actual.ppm beside window_check_expected.ppm.
"""

import argparse
import os
import queue
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import xdisplay  # noqa: E402

TITLE = "PLOTGRAPH WINDOW CHECK"
WIDTH, HEIGHT = 1200, 600
STARTUP_SECONDS = 30  # sanitizer builds start slowly on a busy machine
SCREEN_SECONDS = 30  # a whole window resampled under ThreadSanitizer on a busy machine
CLOSE_SECONDS = 1.0

WHITE, BLACK = (255, 255, 255), (0, 0, 0)
KNOWN_PIXELS = [  # x, y, colour: inside the shapes window_check draws
    (200, 150, (255, 0, 0)),
    (500, 150, (0, 255, 0)),
    (800, 150, (0, 0, 255)),
    (600, 400, BLACK),
    (50, 50, WHITE),
    (1199, 599, WHITE),
    (0, 0, WHITE),
]
TEXT_BOX = (100, 300, 272, 16)  # left, top, width, height of the text line


class CheckFailed(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise CheckFailed(message)


class Program:
    """window_check as a subprocess; its stdout lines arrive in a queue read with timeouts."""

    def __init__(self, path, env, dump, workdir):
        self.stderr_path = os.path.join(workdir, "window_check.stderr")
        self.stderr = open(self.stderr_path, "wb")
        self.proc = subprocess.Popen(
            [path, dump, "120"], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=self.stderr, preexec_fn=xdisplay.die_with_parent)
        self.lines = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.proc.stdout:
            self.lines.put(raw.decode(errors="replace").rstrip("\n"))
        self.lines.put(None)

    def next_line(self, timeout):
        try:
            return self.lines.get(timeout=timeout)
        except queue.Empty:
            return None

    def expect_line(self, wanted, timeout=SCREEN_SECONDS):
        line = self.next_line(timeout)
        expect(line == wanted, "expected %r on stdout, got %r" % (wanted, line))

    def error_text(self):
        self.stderr.flush()
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(10)
        self.stderr.close()


def check_no_display(program):
    """Without a usable display: one line on stderr, nothing on stdout, status 1."""
    base = program_env({k: v for k, v in os.environ.items()
                        if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")})
    cases = [("DISPLAY not set", {}),
             ("no server on the display", {"DISPLAY": ":65000"})]
    for what, extra in cases:
        with tempfile.TemporaryDirectory() as tmp:
            result = subprocess.run([program, os.path.join(tmp, "dump.ppm"), "5"],
                                    env=dict(base, **extra), stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    timeout=30, check=False)
        err = result.stderr.decode(errors="replace")
        expect(result.returncode == 1, "%s: status %d, not 1; stderr: %s"
               % (what, result.returncode, err))
        expect(result.stdout == b"", "%s: stdout %r" % (what, result.stdout))
        lines = err.splitlines()
        expect(len(lines) == 1 and lines[0].startswith("plotgraph: cannot open the window: "),
               "%s: stderr is not one clear line: %r" % (what, err))
        print("ok: %s ->" % what, lines[0])


def check_bad_scales(program):
    """A scale that is not a number from 0.5 to 8: one line on stderr, status 2, no window."""
    for value in ["0", "0.4", "9", "8.5", "abc", "2x", "-2", "1.", ".5", "1..5", "1e1"]:
        with tempfile.TemporaryDirectory() as tmp:
            result = subprocess.run([program, os.path.join(tmp, "dump.ppm"), "5"],
                                    env=dict(program_env(dict(os.environ)),
                                             PLOTGRAPH_SCALE=value),
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, timeout=30, check=False)
        lines = result.stderr.decode(errors="replace").splitlines()
        expect(result.returncode == 2 and result.stdout == b"" and len(lines) == 1
               and lines[0].startswith('plotgraph: the window scale "%s" is not a number'
                                       % value),
               "PLOTGRAPH_SCALE=%s: status %d, stderr %r" % (value, result.returncode, lines))
    print("ok: a bad scale is refused with one line and status 2")


def window_area(display):
    return xdisplay.screenshot(display).crop(0, 0, WIDTH, HEIGHT)


def wait_for_screen(display, dump_path, keep, what):
    """Polls screenshots until the window shows exactly page 0 as dumped by the program."""
    expected = xdisplay.read_ppm(dump_path)
    last = [None]

    def matches():
        last[0] = window_area(display)
        return last[0].rgb == expected.rgb

    if xdisplay.wait_until(matches, SCREEN_SECONDS, 0.1):
        return last[0]
    count, first = last[0].differences(expected)
    last[0].save_ppm(os.path.join(keep, "window_check_actual.ppm"))
    expected.save_ppm(os.path.join(keep, "window_check_expected.ppm"))
    raise CheckFailed("%s: the window differs from page 0 in %d pixels, first (x, y, shown, "
                      "page): %s; images saved in %s" % (what, count, first, keep))


def check_picture(shot):
    for x, y, colour in KNOWN_PIXELS:
        expect(shot.pixel(x, y) == colour,
               "pixel (%d, %d) is %s, not %s" % (x, y, shot.pixel(x, y), colour))
    text = shot.crop(*TEXT_BOX)
    inked = sum(1 for y in range(text.height) for x in range(text.width)
                if text.pixel(x, y) == BLACK)
    expect(inked > 50, "the text line shows only %d black pixels" % inked)


def xdotool(display, *args):
    result = xdisplay.run_tool(["xdotool"] + [str(a) for a in args], display)
    expect(result.returncode == 0, "xdotool %s failed: %s"
           % (" ".join(map(str, args)), result.stderr.decode(errors="replace")))


def program_env(env):
    """Sanitizer settings for the program: ThreadSanitizer sleeps a second at exit by default,
    even at _exit, and the close check times the exit; it takes the project's suppressions
    (system libraries only) unless the caller gives others. LeakSanitizer skips what libdbus
    keeps on purpose, without a summary on stderr."""
    tsan = env.get("TSAN_OPTIONS", "")
    if "suppressions" not in tsan:
        tsan += " suppressions=" + os.path.join(HERE, "..", "..", "scripts", "tsan.supp")
    if "atexit_sleep_ms" not in tsan:
        tsan += " atexit_sleep_ms=0"
    env["TSAN_OPTIONS"] = tsan.strip()
    lsan = env.get("LSAN_OPTIONS", "")
    if "suppressions" not in lsan:
        env["LSAN_OPTIONS"] = (lsan + " suppressions=%s print_suppressions=0"
                               % os.path.join(HERE, "lsan.supp")).strip()
    return env


def check_window(program_path, keep):
    with xdisplay.Xvfb() as x, tempfile.TemporaryDirectory() as tmp:
        dump = os.path.join(tmp, "page0.ppm")
        runs = [lambda p: run_window_checks(x.display, p, dump, keep),
                lambda p: run_ending(x.display, p, "c", "closed"),
                lambda p: run_ending(x.display, p, "q", "leaving")]
        for run in runs:
            program = Program(program_path, program_env(x.env), dump, tmp)
            try:
                run(program)
            except CheckFailed as e:
                errors = program.error_text()
                raise CheckFailed(str(e) + ("\nthe program's stderr:\n" + errors
                                            if errors else ""))
            finally:
                program.stop()


def wait_for_fit(display, fit, dump_path, keep, what):
    """Polls screenshots until the window shows page 0 through fit: every window pixel that
    lies wholly inside one page pixel has its colour, and the bars are black."""
    last = [None, None]

    def matches():
        last[0] = xdisplay.screenshot(display)
        last[1] = fit.picture_differences(last[0], xdisplay.read_ppm(dump_path))
        return last[1] == (0, 0)

    if xdisplay.wait_until(matches, SCREEN_SECONDS, 0.2):
        return
    last[0].save_ppm(os.path.join(keep, "window_check_actual.ppm"))
    raise CheckFailed("%s: %d rows of the picture differ from page 0 and %d rows of the bars "
                      "are not black; the screen is saved in %s"
                      % (what, last[1][0], last[1][1], keep))


def press_at(display, program, window_xy, page_xy):
    """A click at a window position, reported at page_xy, or (page_xy None) not at all: the
    next click, made inside, must then be the next thing reported."""
    xdotool(display, "mousemove", window_xy[0], window_xy[1], "click", 1)
    if page_xy is None:
        return
    program.expect_line("press %d %d" % page_xy)
    program.expect_line("release %d %d" % page_xy)


def run_scaled_checks(display, program, dump, keep):
    """At twice the size, then resized to 1.5 times (bars above and below) and to twice the
    height with room to spare (bars left and right): the page fills what it can, sharp at whole
    factors, and presses land on the page pixel shown under the pointer, none from the bars."""
    program.expect_line("ready", STARTUP_SECONDS)
    wid = xdisplay.wait_for_window(display, TITLE, STARTUP_SECONDS)
    geometry = xdisplay.window_geometry(display, wid)
    expect(geometry == (0, 0, 2 * WIDTH, 2 * HEIGHT),
           "PLOTGRAPH_SCALE=2: window at (x, y, w, h) %s, not 2400 x 1200" % (geometry,))
    hints = xdisplay.window_size_hints(display, wid)
    expect("minimum size: 300 by 150" in hints and "maximum size" not in hints,
           "the window does not offer to be resized; its size hints: %s" % hints)
    for size, bar, inside in [((2400, 1200), None, [(600, 200), (0, 0), (1199, 599)]),
                              ((1800, 1000), (900, 20), [(600, 300), (1, 598)]),
                              ((2500, 1200), (20, 600), [(100, 100), (1199, 0)])]:
        fit = xdisplay.Fit((WIDTH, HEIGHT), size)
        if geometry[2:] != size:
            xdotool(display, "windowsize", "--sync", wid, *size)
            geometry = xdisplay.window_geometry(display, wid)
            expect(geometry[2:] == size, "resized to %s, the window is %s" % (size, geometry))
        wait_for_fit(display, fit, dump, keep, "window of %d x %d" % size)
        if bar is not None:
            press_at(display, program, bar, None)
        for page_xy in inside:
            press_at(display, program, fit.window(*page_xy), page_xy)
            wait_for_fit(display, fit, dump, keep, "after the press at %s" % (page_xy,))
        print("ok: window of %d x %d shows the page at %d/%d, presses mapped%s"
              % (size + (fit.num, fit.den, ", none from the bars" if bar else "")))
    errors = program.error_text()
    expect(errors == "", "the program wrote on stderr:\n" + errors)


def check_scaled_window(program_path, keep):
    with xdisplay.Xvfb(2560, 1440) as x, tempfile.TemporaryDirectory() as tmp:
        dump = os.path.join(tmp, "page0.ppm")
        program = Program(program_path, dict(program_env(x.env), PLOTGRAPH_SCALE="2"), dump,
                          tmp)
        try:
            run_scaled_checks(x.display, program, dump, keep)
        except CheckFailed as e:
            errors = program.error_text()
            raise CheckFailed(str(e) + ("\nthe program's stderr:\n" + errors if errors else ""))
        finally:
            program.stop()


# Screen (width, height, dots per inch), PLOTGRAPH_SCALE, the window size it opens at, and
# the scale it says it lowered the asked-for one to.
DISPLAY_SCALES = [
    ((2560, 1440, 192), None, (2400, 1200), None),
    ((3000, 1800, 288), None, (2400, 1200), None),  # three times would not fit: twice
    ((1920, 1080, 192), None, (1200, 600), None),   # twice would not fit
    ((1920, 1080, 144), None, (1800, 900), None),   # 150 %
    ((1920, 1080, 168), None, (1800, 900), None),   # 175 % would not fit: 150 %
    ((1024, 768, 96), None, (1024, 512), None),     # not even once: smaller
    ((2560, 1440, 192), "1", (1200, 600), None),    # the user's scale wins
    ((2560, 1440, 96), "1.5", (1800, 900), None),
    ((1280, 720, 96), "2", (1200, 600), "1"),       # ... but must fit
    ((1024, 768, 192), "1.5", (1024, 512), "0.853"),
]


def check_display_scales(program_path):
    """Without a scale from the user, a dense display opens the window larger; a display too
    small for the window opens it smaller, and lowers a scale the user asked for with one line
    on stderr. SDL takes the display's density from the screen's size in millimetres once
    RandR is out of the way (Xvfb's RandR output has no physical size)."""
    for (width, height, dpi), scale, wanted, lowered in DISPLAY_SCALES:
        with xdisplay.Xvfb(width, height, dpi=dpi) as x, tempfile.TemporaryDirectory() as tmp:
            env = dict(program_env(x.env), SDL_VIDEO_X11_XRANDR="0")
            if scale is not None:
                env["PLOTGRAPH_SCALE"] = scale
            program = Program(program_path, env, os.path.join(tmp, "page0.ppm"), tmp)
            try:
                program.expect_line("ready", STARTUP_SECONDS)
                wid = xdisplay.wait_for_window(x.display, TITLE, STARTUP_SECONDS)
                geometry = xdisplay.window_geometry(x.display, wid)
                errors = program.error_text()
            finally:
                program.stop()
        what = "%d x %d at %d dpi, PLOTGRAPH_SCALE=%s" % (width, height, dpi, scale)
        expect(geometry[2:] == wanted, "%s: window of %s, not %s" % (what, geometry[2:], wanted))
        said = ('plotgraph: the window at scale %s would not fit the display (%d x %d usable); '
                'it opens at scale %s\n' % (scale, width, height, lowered) if lowered else "")
        expect(errors == said, "%s: stderr %r, not %r" % (what, errors, said))
        print("ok: %s opens %d x %d" % ((what,) + wanted))


def run_ending(display, program, key, said):
    """The other two ways out: closegraph() removes the window and the program goes on to
    end normally; returning from main with the window open ends it cleanly as well."""
    program.expect_line("ready", STARTUP_SECONDS)
    wid = xdisplay.wait_for_window(display, TITLE, STARTUP_SECONDS)
    xdotool(display, "windowfocus", "--sync", wid)
    xdotool(display, "type", key)
    program.expect_line("key %d" % ord(key))
    program.expect_line(said)
    if key == "c":
        gone = xdisplay.wait_until(lambda: not xdisplay.find_windows(display, TITLE),
                                   SCREEN_SECONDS)
        expect(gone, "the window is still there after closegraph")
    try:
        status = program.proc.wait(SCREEN_SECONDS)
    except subprocess.TimeoutExpired:
        raise CheckFailed("after %r the program did not end" % said)
    expect(status == 0, "after %r the program ended with status %d" % (said, status))
    errors = program.error_text()
    expect(errors == "", "after %r the program wrote on stderr:\n%s" % (said, errors))
    print("ok: after %r the program ended with status 0 and nothing on stderr" % said)


def run_window_checks(display, program, dump, keep):
    program.expect_line("ready", STARTUP_SECONDS)
    wid = xdisplay.wait_for_window(display, TITLE, STARTUP_SECONDS)
    geometry = xdisplay.window_geometry(display, wid)
    expect(geometry == (0, 0, WIDTH, HEIGHT),
           "window at (x, y, w, h) %s, not at the top-left with 1200 x 600" % (geometry,))
    check_picture(wait_for_screen(display, dump, keep, "first picture"))
    print("ok: window %s at the top-left shows page 0" % (geometry,))

    # Each press comes out of the queue once, at window coordinates, and the marker the
    # program then draws reaches the screen (only changed tiles are uploaded).
    for px, py in [(321, 234), (1000, 500), (3, 597), (1196, 4)]:
        xdotool(display, "mousemove", px, py, "click", 1)
        program.expect_line("press %d %d" % (px, py))
        program.expect_line("release %d %d" % (px, py))
        wait_for_screen(display, dump, keep, "after the press at (%d, %d)" % (px, py))
    print("ok: presses reported at window coordinates and drawn")

    # A drag that ends beyond the window's edge: the release still arrives (the window holds
    # the pointer while the button is down), at the nearest window position.
    xdotool(display, "mousemove", 1100, 500, "mousedown", 1)
    program.expect_line("press 1100 500")
    xdotool(display, "mousemove", 1250, 650, "mouseup", 1)
    program.expect_line("release %d %d" % (WIDTH - 1, HEIGHT - 1))
    wait_for_screen(display, dump, keep, "after the drag")
    print("ok: a release beyond the edge arrives at the nearest window position")

    xdotool(display, "windowfocus", "--sync", wid)
    xdotool(display, "type", "--delay", 30, "a7Z")
    xdotool(display, "key", "Return", "BackSpace")
    for code in (ord("a"), ord("7"), ord("Z"), 13, 8):
        program.expect_line("key %d" % code)
    print("ok: keys typed into the window")

    # Unmapped and mapped again, the window has lost its contents; it must show page 0
    # again without the program drawing anything.
    xdotool(display, "windowunmap", "--sync", wid)
    expect(window_area(display).pixel(50, 50) != WHITE, "unmapping left the window visible")
    xdotool(display, "windowmap", "--sync", wid)
    wait_for_screen(display, dump, keep, "after unmap and map")
    print("ok: the whole page shown again after an expose")

    errors = program.error_text()
    expect(errors == "", "the program wrote on stderr:\n" + errors)
    start = time.monotonic()
    xdisplay.close_window(display, wid)
    try:
        status = program.proc.wait(CLOSE_SECONDS)
    except subprocess.TimeoutExpired:
        raise CheckFailed("the program still runs %.1f s after its window was closed"
                          % CLOSE_SECONDS)
    took = time.monotonic() - start
    expect(status == 0, "closing the window ended the program with status %d" % status)
    expect(program.next_line(5) is None, "unexpected output before the end")
    errors = program.error_text()
    expect(errors == "", "the program wrote on stderr:\n" + errors)
    print("ok: closing the window ended the program with status 0 in %.3f s" % took)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--keep", default=os.getcwd())
    args = parser.parse_args()
    missing = xdisplay.missing_tools()
    if missing:
        print("skipped: missing %s" % ", ".join(missing))
        return 77
    try:
        check_no_display(args.program)
        check_bad_scales(args.program)
        check_window(args.program, args.keep)
        check_scaled_window(args.program, args.keep)
        check_display_scales(args.program)
    except (CheckFailed, xdisplay.DisplayError, subprocess.TimeoutExpired) as e:
        print("FAIL:", e)
        return 1
    print("all window checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
