#!/usr/bin/env python3
"""plotgraph-headless.exe in a real Windows console (Wine's, on a private Xvfb) while it waits
for a console line, used as a person uses it: keys typed into the console window and its close
box. Ctrl-Z, Enter at the start of a line ends the input as the end of input does elsewhere
(status 4, its message); Ctrl-C ends the program with STATUS_CONTROL_C_EXIT, as it ends any
console program on Windows; either way the console's modes are as they were and it still reads
lines. Closing the console ends the program within seconds.

    wine_console.py --headless PATH/plotgraph-headless.exe --parent PATH/console-parent.exe
                    --prefix DIR --work DIR

The program runs under console-parent.exe, which stands for the command shell: it keeps the
program's output and error output in files, its exit status, the console's modes before and
after it, and the next line typed in the console. One Wine prefix (made in DIR when missing)
and one wineserver serve every case. Exit status 0 when all cases pass, 1 on the first
failure, 77 (skipped) when Wine, Xvfb or xdotool is missing.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import e2e  # noqa: E402
import presses  # noqa: E402
import wine_window  # noqa: E402
from e2e import CheckFailed, expect, xdisplay  # noqa: E402

STATUS_CONTROL_C_EXIT = 0xC000013A
START_SECONDS = 60  # Wine starts programs slowly on a busy 2-core machine
END_SECONDS = 20
CLOSE_SECONDS = 15  # Windows itself gives a console program 5 s after a close
LINE_SECONDS = 5

PROMPT = "\r\n\r\nYOU CHOSE THE INTEGRATOR !\r\n\r\nENTER THE FUNCTION :\r\n\r\n"
LOWER_LIMIT = PROMPT + "Enter the Lower Limit 'a' :\r\n"


def windows_path(path):
    """The path as Wine's Z: drive shows the Unix root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Console:
    """console-parent.exe running plotgraph-headless.exe at the integrator's first prompt, in
    a wineconsole window of its own."""

    def __init__(self, x, wine, args, name):
        self.x, self.wine, self.name = x, wine, name
        self.dir = os.path.join(args.work, name)
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)
        clicks = presses.clicks(e2e.BUTTONS, "MENU", "INTEGRATOR", "OK")
        program = '"%s" --clicks "%s"' % (windows_path(args.headless), clicks)
        self.proc = subprocess.Popen(
            ["wineconsole", args.parent, windows_path(self.dir), program], env=wine.env,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=xdisplay.die_with_parent)
        self.window = xdisplay.wait_for_window(x.display, "console-parent", START_SECONDS)
        e2e.xdotool(x.display, "windowfocus", "--sync", self.window)
        self.wait_for_output(PROMPT, "the first prompt")

    def read(self, name):
        try:
            with open(os.path.join(self.dir, name), "rb") as f:
                return f.read().decode(errors="replace")
        except FileNotFoundError:
            return None

    def wait_for_output(self, text, what):
        found = xdisplay.wait_until(lambda: self.read("out.txt") == text, START_SECONDS)
        expect(found, "%s: no %s; the output is %r" % (self.name, what, self.read("out.txt")))

    def keys(self, *keys):
        e2e.xdotool(self.x.display, "key", *keys)

    def type_line(self, text):
        e2e.xdotool(self.x.display, "type", text)
        self.keys("Return")

    def program_running(self):
        """Whether plotgraph-headless.exe still runs in this test's prefix."""
        prefix = ("WINEPREFIX=%s" % self.wine.env["WINEPREFIX"]).encode()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    command = f.read().split(b"\0")[0]
                with open("/proc/%s/environ" % pid, "rb") as f:
                    environment = f.read().split(b"\0")
            except OSError:
                continue  # gone meanwhile
            if command.endswith(b"plotgraph-headless.exe") and prefix in environment:
                return True
        return False

    def ended(self, status, error_output):
        """Checks what console-parent.exe saw once the program ended: its status, its error
        output, the console's modes unchanged; then that the console still reads a line."""
        result = xdisplay.wait_until(lambda: self.read("status.txt"), END_SECONDS)
        expect(result, "%s: the program still runs %d s on" % (self.name, END_SECONDS))
        expect(result == "status %x\nmodes same\n" % status,
               "%s: ended with %r, not status %x with the console's modes as before"
               % (self.name, result, status))
        expect(self.read("err.txt") == error_output, "%s: error output %r, not %r"
               % (self.name, self.read("err.txt"), error_output))
        # Wine's console hands the first line typed after a program died in a read to that
        # read (Windows ends such a read); the line after it must arrive.
        typed = []
        for line in ("still here", "and here"):
            typed.append(line + "\r\n")
            self.type_line(line)
            if xdisplay.wait_until(lambda: self.read("line.txt"), LINE_SECONDS):
                break
        expect(self.read("line.txt") in typed, "%s: the console read %r after the program, "
               "not a line typed there" % (self.name, self.read("line.txt")))
        expect(self.proc.wait(END_SECONDS) == 0, "%s: console-parent.exe failed" % self.name)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def case_ctrl_z(x, wine, args):
    c = Console(x, wine, args, "ctrl-z")
    try:
        c.type_line("x*x")
        c.wait_for_output(LOWER_LIMIT, "lower limit's prompt")
        c.keys("ctrl+z")
        c.keys("Return")
        c.ended(4, "plotgraph-headless: the console input ended\r\n")
        expect(c.read("out.txt") == LOWER_LIMIT, "ctrl-z: output %r after the end of input"
               % c.read("out.txt"))
        print("ok: Ctrl-Z, Enter at a line's start ended the input: status 4, its message, "
              "the console as it was")
    finally:
        c.close()


def case_ctrl_c(x, wine, args):
    c = Console(x, wine, args, "ctrl-c")
    try:
        c.keys("ctrl+c")
        c.ended(STATUS_CONTROL_C_EXIT, "")
        expect(c.read("out.txt") == PROMPT, "ctrl-c: output %r after Ctrl-C"
               % c.read("out.txt"))
        print("ok: Ctrl-C during the read ended the program with status %X, the console as "
              "it was" % STATUS_CONTROL_C_EXIT)
    finally:
        c.close()


def case_close(x, wine, args):
    c = Console(x, wine, args, "close")
    try:
        expect(c.program_running(), "close: the program is not found among the processes")
        start = time.monotonic()
        xdisplay.close_window(x.display, c.window)
        gone = xdisplay.wait_until(lambda: not c.program_running(), CLOSE_SECONDS)
        took = time.monotonic() - start
        expect(gone, "close: the program still runs %d s after its console was closed"
               % CLOSE_SECONDS)
        try:
            c.proc.wait(CLOSE_SECONDS)
        except subprocess.TimeoutExpired:
            raise CheckFailed("close: wineconsole still runs %d s after its window was closed"
                              % CLOSE_SECONDS) from None
        print("ok: the console's close box ended the program in %.1f s" % took)
    finally:
        c.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--headless", required=True)
    parser.add_argument("--parent", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    return wine_window.run_cases(args.prefix, (1280, 720), [
        lambda x, wine: case_ctrl_z(x, wine, args),
        lambda x, wine: case_ctrl_c(x, wine, args),
        lambda x, wine: case_close(x, wine, args),
    ], tools=("wineconsole",))


if __name__ == "__main__":
    sys.exit(main())
