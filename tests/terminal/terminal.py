#!/usr/bin/env python3
"""The console line on a terminal: the program runs in a tmux pane, keys are sent as a
person types them (arrows included), and the pane is read back.

    terminal.py --program PATH/plotgraph-headless [--job-control]
    terminal.py --window-program PATH/plotgraph

With --program, two calculator runs. In the first, Ctrl-Z in the middle of the function
changes nothing (the pane's shell has no job control); the point "3abc" is refused; the up
arrow brings it back and three backspaces make it "3". In the second, the up arrow at the
function prompt recalls "x*x" from the first run, the cursor goes to the start of the line
and "3*" is typed in front. With --job-control too, in an interactive shell, Ctrl-Z stops
the program and fg brings it back with the half-typed line.

With --window-program, plotgraph on a private Xvfb: its window is closed while a function is
half typed on the console, and the terminal must be left as it was (line mode and echo),
not in the modes of the line editor.

Exit status 0 when all is as expected, 1 on the first failure, 77 (skipped) when tmux (or,
for the window, Xvfb or xdotool) is missing.
"""

import argparse
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.join(HERE, "..", "window"))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import presses  # noqa: E402
import xdisplay  # noqa: E402

# Generous: a sanitizer build on a busy machine answers slowly.
STEP_SECONDS = 60

FUNCTION_PROMPT = "ENTER THE FUNCTION :"
POINT_PROMPT = "Enter the value of x at which value is to be found out:"


class CheckFailed(Exception):
    pass


class Pane:
    """One program in a detached tmux session on a private server."""

    count = 0  # a server of its own for each pane: one that ends may linger a moment

    def __init__(self, command, work):
        Pane.count += 1
        self.server = "plotgraph-terminal-%d-%d" % (os.getpid(), Pane.count)
        self.tmux(["new-session", "-d", "-s", "t", "-x", "100", "-y", "50", command],
                  cwd=work)

    def tmux(self, args, cwd=None):
        result = subprocess.run(["tmux", "-L", self.server, "-f", "/dev/null"] + args,
                                capture_output=True, text=True, cwd=cwd)
        if result.returncode != 0:
            raise CheckFailed("tmux %s failed: %s" % (" ".join(args), result.stderr))
        return result.stdout

    def screen(self):
        return self.tmux(["capture-pane", "-p", "-J", "-S", "-", "-t", "t"])

    def keys(self, *keys):
        self.tmux(["send-keys", "-t", "t"] + list(keys))

    def type(self, text):
        self.tmux(["send-keys", "-t", "t", "-l", text])

    def wait_for(self, text, times=1):
        """Waits until text shows on the pane at least times times."""
        end = time.monotonic() + STEP_SECONDS
        while time.monotonic() < end:
            screen = self.screen()
            if screen.count(text) >= times:
                return screen
            time.sleep(0.1)
        raise CheckFailed("%r (%d times) did not show within %d s; the pane:\n%s"
                          % (text, times, STEP_SECONDS, self.screen()))

    def close(self):
        subprocess.run(["tmux", "-L", self.server, "kill-server"], capture_output=True)


def wait_for_file(path):
    end = time.monotonic() + STEP_SECONDS
    while time.monotonic() < end:
        if os.path.exists(path) and open(path).read().endswith("\n"):
            return open(path).read()
        time.sleep(0.1)
    raise CheckFailed("%s was not written within %d s" % (path, STEP_SECONDS))


def run(program):
    with tempfile.TemporaryDirectory() as work:
        status = os.path.join(work, "status")
        clicks = presses.clicks(presses.load(), "MENU", "CALCULATOR", "OK", "MENU", "CALCULATOR",
                                "OK", "EXIT")
        command = "%s --clicks %s; echo $? > %s; sleep 600" % (
            shlex.quote(program), shlex.quote(clicks), shlex.quote(status))
        pane = Pane(command, work)
        try:
            pane.wait_for(FUNCTION_PROMPT)
            # The pane's shell has no job control: Ctrl-Z must leave the line as it is.
            pane.type("x*")
            pane.wait_for("x*")
            pane.keys("C-z")
            pane.type("x")
            pane.keys("Enter")
            pane.wait_for(POINT_PROMPT)
            print("ok: Ctrl-Z without job control, the line kept")
            pane.type("3abc")
            pane.keys("Enter")
            pane.wait_for("NOT A VALID NUMBER, PLEASE TYPE IT AGAIN")
            pane.wait_for(POINT_PROMPT, 2)
            pane.keys("Up", "BSpace", "BSpace", "BSpace", "Enter")
            pane.wait_for("Value of function at point : 3  is:  9")
            print("ok: a refused line recalled with the up arrow and mended")

            pane.wait_for(FUNCTION_PROMPT, 2)
            # The history holds x*x, 3abc and 3: three steps back is the function.
            pane.keys("Up", "Up", "Up", "Home")
            pane.type("3*")
            pane.keys("Enter")
            pane.wait_for(POINT_PROMPT, 3)
            pane.keys("Up", "Up", "Enter")  # past 3*x*x to 3
            screen = pane.wait_for("Value of function at point : 3  is:  27")
            if "\n3*x*x\n" not in screen:
                raise CheckFailed("the edited function line is not on the screen:\n" + screen)
            print("ok: the function of the first run recalled and edited in the second")

            end = time.monotonic() + STEP_SECONDS
            while not os.path.exists(status) and time.monotonic() < end:
                time.sleep(0.1)
            code = open(status).read().strip() if os.path.exists(status) else None
            if code != "0":
                raise CheckFailed("the program ended with status %s, not 0; the pane:\n%s"
                                  % (code, pane.screen()))
            print("ok: EXIT with status 0")
        finally:
            pane.close()


def run_job_control(program):
    """In an interactive shell, Ctrl-Z stops the program as usual, and fg brings it back
    with the half-typed line."""
    with tempfile.TemporaryDirectory() as work:
        pane = Pane("env PS1='shell> ' bash --norc --noprofile -i", work)
        try:
            pane.wait_for("shell> ")
            clicks = presses.clicks(presses.load(), "MENU", "CALCULATOR", "OK", "EXIT")
            pane.type("%s --clicks %s" % (shlex.quote(program), shlex.quote(clicks)))
            pane.keys("Enter")
            pane.wait_for(FUNCTION_PROMPT)
            pane.type("x*")
            pane.wait_for("\nx*")
            pane.keys("C-z")
            pane.wait_for("Stopped")
            pane.type("fg")
            pane.keys("Enter")
            pane.wait_for("fg\n")
            pane.type("x")
            pane.keys("Enter")
            pane.wait_for(POINT_PROMPT)
            pane.type("3")
            pane.keys("Enter")
            pane.wait_for("Value of function at point : 3  is:  9")
            pane.wait_for("shell> ", 3)  # at the start, after the stop, after the end
            pane.type("echo status=$?")
            pane.keys("Enter")
            pane.wait_for("status=0")
            print("ok: Ctrl-Z with job control stops the program; fg brings back its line")
        finally:
            pane.close()


def run_window_close(program):
    import e2e  # its screen predicates
    with xdisplay.Xvfb() as x, tempfile.TemporaryDirectory() as work:
        status, modes = os.path.join(work, "status"), os.path.join(work, "modes")
        command = "env DISPLAY=%s %s; echo $? > %s; stty -a > %s; sleep 600" % (
            x.display, shlex.quote(program), shlex.quote(status), shlex.quote(modes))
        pane = Pane(command, work)
        try:
            window = xdisplay.wait_for_window(x.display, "^PLOT GRAPH$", STEP_SECONDS)
            for position, screen in ((e2e.MENU, e2e.main_screen),
                                     (e2e.INTEGRATOR, e2e.tools_screen),
                                     (e2e.OK, e2e.prompt_box)):
                shown = xdisplay.wait_until(
                    lambda: screen(xdisplay.screenshot(x.display).crop(0, 0, 1200, 600)),
                    STEP_SECONDS, 0.2)
                if not shown:
                    raise CheckFailed("the screen before the press at %s did not show"
                                      % (position,))
                time.sleep(e2e.SETTLE_SECONDS)
                xdisplay.run_tool(["xdotool", "mousemove", str(position[0]),
                                   str(position[1]), "click", "1"], x.display)
            pane.wait_for(FUNCTION_PROMPT)
            pane.type("sin(x")
            pane.wait_for("sin(x")
            xdisplay.close_window(x.display, window)
            code = wait_for_file(status).strip()
            if code != "0":
                raise CheckFailed("closing the window ended the program with status %s" % code)
            words = wait_for_file(modes).split()
            if "-icanon" in words or "-echo" in words or "icanon" not in words:
                raise CheckFailed("the terminal was left in the line editor's modes:\n"
                                  + open(modes).read())
            print("ok: the window closed during a console read; the terminal is as it was")
        finally:
            pane.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program")
    parser.add_argument("--window-program")
    parser.add_argument("--job-control", action="store_true",
                        help="with --program, also Ctrl-Z and fg in an interactive shell")
    args = parser.parse_args()
    missing = [] if shutil.which("tmux") else ["tmux"]
    if args.window_program:
        missing += xdisplay.missing_tools()
    if missing:
        print("skipped: missing %s" % ", ".join(missing))
        return 77
    try:
        if args.program:
            run(os.path.abspath(args.program))
            if args.job_control:
                run_job_control(os.path.abspath(args.program))
        if args.window_program:
            run_window_close(os.path.abspath(args.window_program))
    except (CheckFailed, xdisplay.DisplayError) as e:
        print("FAIL:", e)
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
