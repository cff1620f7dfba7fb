#!/usr/bin/env python3
"""plotgraph under limits of its address space, on a private Xvfb.

    address_space.py --program PATH/plotgraph

The limit is stepped by a megabyte from where the program cannot even be loaded up to where
its window opens three times running. At every step the program must end with status 8 and
"plotgraph: memory ran out", or with status 1 and one line saying why no window opened, or
open its window (it is then ended); never with a signal, an abort or a window system's own
messages. Below the program's own start only the dynamic loader may refuse it. First, as an
ordinary user allowed one process (when run as root, with setpriv), the window's thread
cannot start: status 8 and the memory line too.

Exit status 0 when every step ends so, 1 on the first that does not, 77 (skipped) when Xvfb
or its tools are missing.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "window"))
import xdisplay  # noqa: E402

FIRST_MB, LAST_MB = 16, 256
OPENED_TO_STOP = 3
STEP_SECONDS = 30  # a start under a busy machine


class CheckFailed(Exception):
    pass


def one_step(x, program, megabytes, work):
    """'opened', 'no memory', 'no window' or 'not loaded'; CheckFailed on any other end."""
    with open(os.path.join(work, "stderr"), "w+b") as err:
        proc = subprocess.Popen(
            ["sh", "-c", 'ulimit -v %d && exec "$0"' % (megabytes << 10), program],
            env=x.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err,
            preexec_fn=xdisplay.die_with_parent)
        opened = xdisplay.wait_until(
            lambda: proc.poll() is not None or xdisplay.find_windows(x.display, "^PLOT GRAPH$"),
            STEP_SECONDS)
        status = proc.poll()
        if status is None:
            proc.send_signal(signal.SIGTERM)
            status = proc.wait(STEP_SECONDS)
            if opened:
                return "opened"
        err.seek(0)
        text = err.read().decode(errors="replace")
    what = "%d MB: status %s, stderr %r" % (megabytes, status, text)
    lines = text.splitlines()
    if status == 8 and text == "plotgraph: memory ran out\n":
        return "no memory"
    if status == 1 and len(lines) == 1 and lines[0].startswith("plotgraph: cannot open the window"):
        return "no window"
    if status == 127 and "error while loading shared libraries" in text:
        return "not loaded"
    raise CheckFailed(what)


def no_thread_for_the_window(x, program):
    if os.geteuid() != 0 or shutil.which("setpriv") is None or shutil.which("prlimit") is None:
        print("no run without threads: needs root, prlimit and setpriv")
        return
    result = subprocess.run(
        ["prlimit", "--nproc=1", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
         program], env=x.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE, timeout=STEP_SECONDS, check=False)
    if result.returncode != 8 or result.stderr != b"plotgraph: memory ran out\n":
        raise CheckFailed("without threads: status %d, stderr %r"
                          % (result.returncode, result.stderr))


def run(program):
    seen = []
    with xdisplay.Xvfb() as x, tempfile.TemporaryDirectory() as work:
        no_thread_for_the_window(x, program)
        opened_in_a_row = 0
        for megabytes in range(FIRST_MB, LAST_MB + 1):
            end = one_step(x, program, megabytes, work)
            if end == "not loaded" and "no memory" in seen:
                raise CheckFailed("%d MB: the program could not be loaded after it had run"
                                  % megabytes)
            seen.append(end)
            opened_in_a_row = opened_in_a_row + 1 if end == "opened" else 0
            if opened_in_a_row == OPENED_TO_STOP:
                break
        if "no memory" not in seen:
            raise CheckFailed("no limit let the program start and then run out: %s" % seen)
        if opened_in_a_row < OPENED_TO_STOP:
            raise CheckFailed("the window did not open within %d MB" % LAST_MB)
    return seen


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    missing = xdisplay.missing_tools()
    if missing:
        print("skipped: missing %s" % ", ".join(missing))
        return 77
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    start = time.monotonic()
    try:
        seen = run(args.program)
    except (CheckFailed, xdisplay.DisplayError, subprocess.TimeoutExpired) as e:
        print("FAIL:", e)
        return 1
    print("passed: %d steps (%s) in %.1f s"
          % (len(seen), ", ".join("%s %d" % (e, seen.count(e)) for e in sorted(set(seen))),
             time.monotonic() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
