#!/usr/bin/env python3
"""plotgraph.exe's real window under Wine on a private Xvfb, used as a person uses it: the
window appears at 1200 x 600, a press on MENU opens the tools screen (the window shows
plotgraph-headless.exe's frame of it, pixel for pixel), the window resized shows the same
picture scaled and takes its presses where they are shown, the console dialogue of a plot
gives plotgraph-headless.exe's picture, and the close box ends the program with status 0.
With --plot-hold 1 the thank-you box follows the plot about a second later. At
192 dots per inch the window opens twice as large, and EXIT ends the program with status 0.
Started as the Start menu starts it, in a console of its own, the console is titled "PLOT
GRAPH", the window opens beside it, and the console stays after EXIT until Enter. With a window
manager, as a user has one: after OK the lines typed, without a click anywhere, reach the
program and show on the console as if typed there.

    wine_window.py --program PATH/plotgraph.exe --headless PATH/plotgraph-headless.exe
                   --parent PATH/console-parent.exe --prefix DIR [--keep DIR]

console-parent.exe (tests/console) stands for cmd: it keeps the program's output in a file, and
what its console shows.

Every case shares one Wine prefix (made in DIR when missing) and one wineserver, started
once: a fresh prefix takes many seconds, a program started on a running wineserver about one.
Exit status 0 when all cases pass, 1 on the first failure, 77 (skipped) when Wine, Xvfb or
xdotool is missing.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, HERE)
import e2e  # noqa: E402
from e2e import CheckFailed, expect, xdisplay  # noqa: E402

# Wine starts programs slowly, and more slowly still on a busy 2-core machine.
PREFIX_SECONDS = 300
CLOSE_SECONDS = 10


class Wine:
    """The prefix and its wineserver, for programs on one display."""

    def __init__(self, prefix, display):
        self.env = dict(os.environ, WINEPREFIX=os.path.abspath(prefix), DISPLAY=display,
                        WINEDEBUG="-all",
                        # No offer to install Mono or Gecko into a new prefix.
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        os.environ.update(self.env)  # for the programs the e2e support starts

    def start(self):
        """Starts the prefix's server for good, after any server left from an earlier run
        (which may serve a display that is gone), then makes the prefix if it is missing."""
        self.server("-k")
        start = time.monotonic()
        prefix = self.env["WINEPREFIX"]
        made = not os.path.exists(os.path.join(prefix, "system.reg"))
        os.makedirs(prefix, exist_ok=True)
        self.server("-p")
        # Into a file: a pipe would stay open in every Wine process wineboot leaves running.
        with tempfile.TemporaryFile() as log:
            result = subprocess.run(["wineboot", "--init"], env=self.env,
                                    stdin=subprocess.DEVNULL, stdout=log,
                                    stderr=subprocess.STDOUT, timeout=PREFIX_SECONDS,
                                    check=False)
            log.seek(0)
            expect(result.returncode == 0, "wineboot failed: %s"
                   % log.read().decode(errors="replace"))
        print("ok: Wine prefix %s in %.1f s" % ("made" if made else "ready",
                                                time.monotonic() - start))

    def set_dpi(self, dpi):
        """The dots per inch Wine gives its monitors from now on; None: its default."""
        key = r"HKCU\Control Panel\Desktop"
        args = (["add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"]
                if dpi else ["delete", key, "/v", "LogPixels", "/f"])
        subprocess.run(["wine", "reg"] + args, env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60,
                       check=False)

    def server(self, flag):
        subprocess.run(["wineserver", flag], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60,
                       check=False)

    def stop(self):
        self.server("-k")


def open_session(x, args, name, size=(e2e.WIDTH, e2e.HEIGHT), program_args=()):
    """plotgraph.exe started on the display; returns once its window shows with its inside
    of size, with the session's origin there."""
    start = time.monotonic()
    s = e2e.Session(x, ["wine", args.program] + list(program_args), args.keep, name, crlf=True)
    try:
        geometry = xdisplay.window_geometry(x.display, s.window())
        took = time.monotonic() - start
        expect(geometry[2:] == size, "the window's inside is %d x %d, not %d x %d"
               % (geometry[2:] + size))
        s.origin, s.fit = geometry[:2], xdisplay.Fit((e2e.WIDTH, e2e.HEIGHT), size)
        print("ok: %s: the window is on the screen %.1f s after the start" % (name, took))
        return s
    except Exception:
        s.close()
        raise


def case_tools_screen_and_resize(x, args):
    s = open_session(x, args, "wine-tools-screen")
    try:
        s.press(e2e.MENU, e2e.main_screen, "main screen")
        shot = s.wait_for_screen(e2e.tools_screen, "tools screen")
        frame = e2e.headless_final(["wine", args.headless], [e2e.MENU])
        # The picture may still be on its way: the screen counts once it settles on the frame.
        if shot.rgb != frame.rgb:
            s.wait_for_screen(lambda shot: shot.rgb == frame.rgb,
                              "plotgraph-headless.exe's frame of the tools screen")
        print("ok: MENU opened the tools screen, pixel for pixel plotgraph-headless.exe's")

        size = (1800, 1000)  # 1.5 times the page, bars above and below
        xdotool(x.display, "windowsize", "--sync", s.window(), *size)
        geometry = xdisplay.window_geometry(x.display, s.window())
        expect(geometry[2:] == size, "resized to %s, the window's inside is %s"
               % (size, geometry[2:]))
        s.origin, s.fit = geometry[:2], xdisplay.Fit((e2e.WIDTH, e2e.HEIGHT), size)
        e2e.same_picture(s, frame, "tools screen resized")
        s.press(e2e.GO_BACK, e2e.tools_screen, "tools screen resized")
        s.wait_for_screen(e2e.main_screen, "main screen in the resized window")
        print("ok: resized to 1800 x 1000, the same picture, GO BACK pressed where it shows")

        e2e.close_window(s, "with its close box", seconds=CLOSE_SECONDS)
        s.finish()
        expect(s.transcript() == "", "the program wrote on the console: %r" % s.transcript())
    finally:
        s.close()


def case_plot(x, args):
    reference = e2e.HeadlessPlot(["wine", args.headless], "\n".join(e2e.PLOT_LINES) + "\n",
                                 e2e.PLOT_CLICKS)
    s = open_session(x, args, "wine-plot")
    try:
        e2e.start_plot(s)
        shot = s.wait_for_screen(e2e.square_plot_done, "finished plot", e2e.PLOT_SECONDS)
        e2e.check_square_plot(shot)
        frame = reference.frame()
        if shot.rgb != frame.rgb:
            s.wait_for_screen(lambda shot: shot.rgb == frame.rgb,
                              "plotgraph-headless.exe's frame of the plot")
        print("ok: a plot through the console dialogue, the window equals "
              "plotgraph-headless.exe's frame")
        e2e.close_window(s, "during the plot's pause", seconds=CLOSE_SECONDS)
        s.finish()
        expected = ("ENTER THE FUNCTION :\n\n\n"
                    "Enter the Lower Limit 'a' :\n"
                    "Enter the Upper Limit 'b' :\n\n\n"
                    "YOUR GRAPH IS BEIING PLOTTED ON THE 'PLOT GRAPH' WINDOW\n\n\n")
        transcript = s.transcript()
        expect(transcript == expected, "transcript differs:\n--- got ---\n%s\n--- expected ---"
               "\n%s" % (transcript, expected))
        print("ok: the console dialogue as on Linux; the close box ended the program")
    finally:
        s.close()
        reference.close()


def case_plot_hold(x, args):
    """--plot-hold 1: the thank-you box follows the plot about a second later."""
    s = open_session(x, args, "wine-plot-hold", program_args=["--plot-hold", "1"])
    try:
        e2e.start_plot(s)
        s.wait_for_screen(e2e.square_plot_done, "finished plot", e2e.PLOT_SECONDS, poll=0.05)
        shown = time.monotonic()
        s.wait_for_screen(e2e.thank_you_box, "thank-you box after the plot's hold",
                          e2e.SCREEN_SECONDS, poll=0.05)
        held = time.monotonic() - shown
        expect(held < 20, "the thank-you box came %.1f s after the plot, not about 1 s" % held)
        print("ok: --plot-hold 1: the thank-you box %.2f s after the plot was seen" % held)
        e2e.exit_program(s)
        s.finish()
    finally:
        s.close()


def case_dense_display(x, args, wine):
    """At 144 dots per inch (150 %) the window opens at 1800 x 900; at 192 twice as large,
    each page pixel two by two."""
    wine.set_dpi(144)
    try:
        s = open_session(x, args, "wine-display-at-150", (1800, 900))
    finally:
        wine.set_dpi(None)
    try:
        s.wait_for_screen(e2e.main_screen, "main screen at 1.5 times")
        e2e.close_window(s, "at 1.5 times", seconds=CLOSE_SECONDS)
        print("ok: at 144 dpi the window opens at 1800 x 900")
    finally:
        s.close()
    wine.set_dpi(192)
    try:
        s = open_session(x, args, "wine-dense-display", (2 * e2e.WIDTH, 2 * e2e.HEIGHT))
    finally:
        wine.set_dpi(None)
    try:
        s.wait_for_screen(e2e.main_screen, "main screen at twice the size")
        e2e.same_picture(s, e2e.headless_final(["wine", args.headless], []),
                         "main screen at twice the size")
        print("ok: at 192 dpi the window opens at 2400 x 1200, the page's pixels doubled")
        # EXIT: main returns with the window open, and the window thread is parked at exit.
        s.press(e2e.EXIT, e2e.main_screen, "main screen before EXIT")
        status = s.wait_exit(CLOSE_SECONDS)
        expect(status == 0, "EXIT ended the program with status %s, not 0" % status)
        s.finish()
        print("ok: EXIT pressed where it shows ended the program with status 0")
    finally:
        s.close()


class WindowManager:
    """openbox on the display while the keyboard's focus matters: without a window manager
    Wine moves no keyboard focus between its windows. Windows go without frame or border, so
    that a window's inside is where xdotool reports it (it counts a frame's offset twice)."""

    CONFIG = ('<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc">'
              '<theme><keepBorder>no</keepBorder></theme>'
              '<applications><application class="*"><decor>no</decor></application>'
              '</applications></openbox_config>\n')

    def __init__(self, x):
        self.x = x
        self.home = tempfile.TemporaryDirectory()  # its log and caches, not the user's
        config = os.path.join(self.home.name, "rc.xml")
        with open(config, "w") as f:
            f.write(self.CONFIG)
        env = dict(x.env, XDG_CONFIG_HOME=self.home.name, XDG_CACHE_HOME=self.home.name)
        self.proc = subprocess.Popen(["openbox", "--sm-disable", "--config-file", config],
                                     env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     preexec_fn=xdisplay.die_with_parent)

        def running():
            expect(self.proc.poll() is None, "openbox ended with status %s" % self.proc.returncode)
            result = xdisplay.run_tool(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], x.display)
            return b"window id" in result.stdout

        expect(xdisplay.wait_until(running, 20, 0.1), "openbox did not take the display")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait(5)
        self.home.cleanup()
        return False


def overlap(a, b):
    """Whether two (x, y, width, height) rectangles share a pixel."""
    return (a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3]
            and b[1] < a[1] + a[3])


def console_session(x, args, name, command=None):
    """plotgraph.exe in a console of its own, or command (a list) there: the session (its
    window), and the console's window; checks that both are titled "PLOT GRAPH" and do not
    overlap."""
    s = e2e.Session(x, ["wineconsole"] + (command or [args.program]), args.keep, name)
    try:
        def both():
            found = xdisplay.find_windows(x.display, "^PLOT GRAPH$")
            return found if len(found) == 2 else None

        found = xdisplay.wait_until(both, e2e.STARTUP_SECONDS, 0.2)
        expect(found, "no console and window both titled \"PLOT GRAPH\": %s" % s.window_list())
        shapes = {w: xdisplay.window_geometry(x.display, w) for w in found}
        window = [w for w in found if shapes[w][2:] == (e2e.WIDTH, e2e.HEIGHT)]
        expect(len(window) == 1, "no 1200 x 600 window among %s" % shapes)
        s.wid = window[0]
        console = [w for w in found if w != s.wid][0]
        expect(not overlap(shapes[s.wid], shapes[console]),
               "the window %s covers the console %s" % (shapes[s.wid], shapes[console]))
        s.origin = shapes[s.wid][:2]
        print("ok: the console titled PLOT GRAPH at %s, the window beside it at %s"
              % (shapes[console], shapes[s.wid]))
        return s, console
    except Exception:
        s.close()
        raise


def held_until_enter(x, s, console, after):
    """The program, ended by the user, keeps its console until Enter is pressed there."""
    time.sleep(2)
    expect(s.proc.poll() is None and console in xdisplay.find_windows(x.display, "."),
           "the console went with %s" % after)
    xdotool(x.display, "windowactivate", "--sync", console)  # the user clicks it
    xdotool(x.display, "key", "Return")
    status = s.wait_exit(CLOSE_SECONDS)
    expect(status is not None, "the console still waits %d s after Enter" % CLOSE_SECONDS)
    expect(status == 0, "after %s and Enter the status is %s, not 0" % (after, status))
    print("ok: after %s the console stayed until Enter, then status 0" % after)


def case_console_of_its_own(x, args):
    """plotgraph.exe as the Start menu starts it, in a console made for it alone (the
    shortcut's target under wineconsole): the console is titled "PLOT GRAPH", the window
    opens beside it, and after EXIT, or the window's close box while a line is asked, the
    console stays until Enter."""
    s, console = console_session(x, args, "wine-console-of-its-own")
    try:
        # The user clicks the console and answers there; what is typed before the line is
        # asked waits in the console's input. case_window_keys types with no click.
        e2e.open_tool(s, e2e.INTEGRATOR)
        xdotool(x.display, "windowactivate", "--sync", console)
        for line in ("x*x", "0", "1"):
            xdotool(x.display, "type", "--delay", "20", line)
            xdotool(x.display, "key", "Return")
        s.wait_for_screen(e2e.main_screen, "main screen after the console's lines",
                          e2e.COMPUTE_SECONDS)
        print("ok: the lines typed in the console, once clicked, reached the program")

        s.press(e2e.EXIT, e2e.main_screen, "main screen before EXIT")
        held_until_enter(x, s, console, "EXIT")
    finally:
        s.close()
    s, console = console_session(x, args, "wine-console-of-its-own-closed")
    try:
        e2e.open_tool(s, e2e.INTEGRATOR)
        time.sleep(1)  # the console asks for the function
        xdisplay.close_window(x.display, s.window())
        held_until_enter(x, s, console, "the window's close box during a console read")
    finally:
        s.close()


def windows_path(path):
    """The path as Wine's Z: drive shows the Unix root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def case_window_keys(x, args):
    """plotgraph.exe under console-parent.exe, as cmd runs it: after OK the keys typed without
    a click (a slip erased with Backspace among them) make the console's lines, the program
    computes with them, and the console shows them as typed there."""
    work = os.path.join(args.keep, "wine-window-keys")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)

    def read(name):
        try:
            with open(os.path.join(work, name), "rb") as f:
                return f.read().decode(errors="replace").replace("\r\n", "\n")
        except FileNotFoundError:
            return ""

    def asked(prompt):
        found = xdisplay.wait_until(lambda: read("out.txt").endswith(prompt + "\n"),
                                    e2e.SCREEN_SECONDS)
        expect(found, "the program did not ask %r; its output: %r" % (prompt, read("out.txt")))
        time.sleep(e2e.SETTLE_SECONDS)

    def typed(*keys):
        for key in keys:
            if key in ("BackSpace", "Return"):
                xdotool(x.display, "key", key)
            else:
                xdotool(x.display, "type", "--delay", "20", key)

    s, console = console_session(x, args, "wine-window-keys", [
        args.parent, windows_path(work), '"%s"' % windows_path(args.program)])
    try:
        e2e.open_tool(s, e2e.INTEGRATOR)
        asked("ENTER THE FUNCTION :\n")
        typed("x*y", "BackSpace", "x", "Return")
        asked("Enter the Lower Limit 'a' :")
        typed("0", "Return")
        asked("Enter the Upper Limit 'b' :")
        typed("1", "Return")
        s.wait_for_screen(e2e.main_screen, "main screen after the lines typed",
                          e2e.COMPUTE_SECONDS)
        s.press(e2e.EXIT, e2e.main_screen, "main screen before EXIT")
        status = xdisplay.wait_until(lambda: read("status.txt"), CLOSE_SECONDS)
        expect(status == "status 0\nmodes same\n", "after EXIT: %r" % status)
        out = read("out.txt")
        expect("Integral of the given function is :0.333334\n" in out and "INVALID" not in out,
               "the lines typed were not x*x, 0 and 1: %r" % out)
        shown = [row for row in read("screen.txt").split("\n") if row]
        expect(shown == ["x*x", "0", "1"], "the console shows %r, not the lines typed" % shown)
        print("ok: after OK the keys typed with no click made the console's lines, shown there")
        # console-parent.exe reads a line after the program: the console still takes one.
        xdotool(x.display, "windowactivate", "--sync", console)
        typed("done", "Return")
        expect(s.wait_exit(CLOSE_SECONDS) is not None, "the console still runs after its line")
    finally:
        s.close()


def xdotool(display, *args):
    e2e.xdotool(display, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--headless", required=True)
    parser.add_argument("--parent", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--keep", default=os.getcwd())
    args = parser.parse_args()
    # Room for the window made larger.
    return run_cases(args.prefix, (2560, 1440), [
        lambda x, wine: case_tools_screen_and_resize(x, args),
        lambda x, wine: case_plot(x, args),
        lambda x, wine: case_plot_hold(x, args),
        lambda x, wine: case_dense_display(x, args, wine),
        lambda x, wine: with_window_manager(x, case_console_of_its_own, args),
        lambda x, wine: with_window_manager(x, case_window_keys, args),
    ], tools=("wineconsole", "openbox"))


def with_window_manager(x, case, args):
    with WindowManager(x):
        case(x, args)


def run_cases(prefix, screen, cases, tools=()):
    """Runs each case(x, wine) in turn on a private Xvfb of the screen's size, with the
    prefix's Wine; returns the test's exit status: 0 when all pass, 1 on the first failure,
    77 (skipped) when Wine, Xvfb, xdotool or one of tools is missing."""
    needed = ("wine", "wineboot", "wineserver") + tuple(tools)
    missing = xdisplay.missing_tools() + [t for t in needed if shutil.which(t) is None]
    if missing:
        print("skipped: missing %s" % ", ".join(missing))
        return 77
    start = time.monotonic()
    try:
        with xdisplay.Xvfb(*screen) as x:
            wine = Wine(prefix, x.display)
            try:
                wine.start()
                for case in cases:
                    case(x, wine)
            finally:
                wine.stop()
    except (CheckFailed, xdisplay.DisplayError, subprocess.TimeoutExpired) as e:
        print("FAIL:", e)
        return 1
    print("passed in %.1f s" % (time.monotonic() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
