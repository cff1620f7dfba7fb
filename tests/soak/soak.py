#!/usr/bin/env python3
"""Random sessions against plotgraph-headless, as a hostile or clumsy user would run them.

    soak.py --program PATH/plotgraph-headless --presses BUILD/presses.txt [--seconds N]
            [--seed S] [--session-limit N] [--keep DIR]

Each session is a random list of presses (on buttons, beside them, on their outlines, anywhere)
and a random console input (functions good and bad, numbers, garbage, very long lines, control
bytes), cut off at a random point. Every session must end within its time limit with one of
the program's documented statuses (0 after EXIT, 3 when the presses run out, 4 when the input
ends) and without a sanitizer report. Sessions run until --seconds have passed.

Exit status 0 when every session passed, 1 otherwise. A failing session is written to --keep
as soak-<n>.clicks and soak-<n>.stdin, with the command that replays it.
"""

import argparse
import os
import random
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import presses as press_list  # noqa: E402

# Statuses a session may end with: EXIT, presses used up, console input ended.
ALLOWED = {0: "EXIT", 3: "no press left", 4: "end of input"}
SANITIZER_MARKS = (b"AddressSanitizer", b"LeakSanitizer", b"UndefinedBehaviorSanitizer",
                   b"runtime error:", b"ThreadSanitizer")

# Middles of the buttons (window pixels), some more often than others; a press there does
# something on at least one screen. The middle of MENU is also that of INTEGRATOR and PLOT A
# FUNCTION; that of EXIT, pressed less often so that sessions get past the main screen, is also
# that of ARC LENGTH FINDER and PLOT DERIVATIVE.
BUTTONS = ["MENU", "PLOT_FUNCTION", "EXIT", "GRAPH_PLOTTER", "DIFFERENTIATOR", "CALCULATOR",
           "BACK", "OK", "OK", "OK"]
# Buttons whose outlines are pressed: never a hit.
OUTLINED = ["MENU", "GRAPH_PLOTTER", "DIFFERENTIATOR", "CALCULATOR", "BACK", "OK"]

FUNCTIONS = [
    "x", "x^2", "sin(x)", "sin(x)*cos(x)", "1/x", "log(x)", "sqrt(x)", "tan(x)", "exp(x)",
    "2*x+1", "x-1+x", "abs(x)", "sinh(x)^2", "7", "0", "", "x^3", "asin(x)", "cosec(x)",
    "0-8*5*5*5*x", "sqrt(1+x*x)", "x+", "x*", "2x", "(x)", "sin(x", "x+sin(x", "2*cos(x",
    "sin(x)y", "x^", "sin(", "x+(", "abc", "X", "x)", "))))", "^^^^", "sin(sin(sin(sin(x))))",
    "x" * 59, "x+" * 29 + "x", "sin(" * 14 + "x" + ")" * 14,
]


def random_number(rng):
    kind = rng.random()
    if kind < 0.55:
        return str(rng.randint(-20, 20))
    if kind < 0.65:
        return "%.3f" % rng.uniform(-50, 50)
    if kind < 0.75:
        return rng.choice(["1e300", "-1e300", "nan", "inf", "-inf", "2147483648",
                           "-2147483649", "99999999", "-99999999", "100000", "0.5", "-1000"])
    if kind < 0.85:
        return rng.choice(["3abc", "0x10", "1 2", "  5  ", "+", "-", ".", "e5", "1e", "--1",
                           "1,5", "one"])
    return str(rng.randint(-300, 300))


def random_garbage(rng):
    kind = rng.random()
    if kind < 0.3:
        return "".join(chr(rng.randint(0, 255)) for _ in range(rng.randint(1, 80)))
    if kind < 0.5:
        return rng.choice(["x\0+1", "\x1b[A", "\x7f\x08x", "x\x01", "\t", "\r", "x\r"])
    if kind < 0.8:
        return rng.choice("xX(^)*+-/0123456789sincoetalgqrhb ") * rng.randint(60, 300)
    return "y" * rng.randint(10_000, 2_000_000)


def random_line(rng):
    kind = rng.random()
    if kind < 0.35:
        return rng.choice(FUNCTIONS)
    if kind < 0.8:
        return random_number(rng)
    if kind < 0.9:
        return ""
    return random_garbage(rng)


class Targets:
    """Where presses go: the buttons' middles and the middles of their four sides."""

    def __init__(self, positions):
        self.buttons = [positions[name] for name in BUTTONS]
        self.outlines = []
        for name in OUTLINED:
            (x, y), (w, h) = positions[name], positions[name + "_SIZE"]
            self.outlines += [(x - w // 2, y), (x + w // 2, y), (x, y - h // 2), (x, y + h // 2)]


def random_press(rng, targets):
    kind = rng.random()
    if kind < 0.75:
        return rng.choice(targets.buttons)
    if kind < 0.85:
        return rng.choice(targets.outlines)
    return (rng.randint(0, 1250), rng.randint(0, 650))


def random_session(rng, targets):
    presses = [random_press(rng, targets) for _ in range(rng.randint(0, 40))]
    if rng.random() < 0.5:
        lines = [random_line(rng) for _ in range(rng.randint(0, 25))]
    else:
        # Answers in the order the tools ask (function, then numbers), now and then amiss.
        lines = []
        for _ in range(rng.randint(1, 6)):
            lines.append(rng.choice(FUNCTIONS) if rng.random() < 0.9 else random_line(rng))
            lines += [random_number(rng) if rng.random() < 0.9 else random_line(rng)
                      for _ in range(rng.randint(1, 3))]
    data = "".join(line + "\n" for line in lines).encode("latin-1")
    # End of input anywhere, also inside a line.
    if data and rng.random() < 0.5:
        data = data[:rng.randint(0, len(data))]
    return presses, data


def run_session(program, presses, data, limit):
    command = [program, "--clicks", " ".join("%d,%d" % p for p in presses)]
    started = time.monotonic()
    try:
        done = subprocess.run(command, input=data, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=limit)
    except subprocess.TimeoutExpired as e:
        return None, b"", e.stderr or b"", time.monotonic() - started
    return done.returncode, done.stdout, done.stderr, time.monotonic() - started


def keep_failure(keep, n, presses, data, program, why):
    os.makedirs(keep, exist_ok=True)
    base = os.path.join(keep, "soak-%d" % n)
    with open(base + ".clicks", "w") as f:
        f.write(" ".join("%d,%d" % p for p in presses))
    with open(base + ".stdin", "wb") as f:
        f.write(data)
    print("FAILED session %d: %s" % (n, why))
    print("  replay: %s --clicks \"$(cat %s.clicks)\" < %s.stdin" % (program, base, base))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--presses", required=True, help="the build's presses.txt")
    parser.add_argument("--seconds", type=float, default=120)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--session-limit", type=float, default=120,
                        help="seconds one session may take")
    parser.add_argument("--keep", default=".")
    args = parser.parse_args()

    seed = args.seed if args.seed is not None else random.randrange(1 << 32)
    rng = random.Random(seed)
    targets = Targets(press_list.load(args.presses))
    print("soak: seed %d, %g s, program %s" % (seed, args.seconds, args.program))
    sys.stdout.flush()

    deadline = time.monotonic() + args.seconds
    sessions = failures = results = 0
    statuses = {}
    slowest = 0.0
    while time.monotonic() < deadline:
        presses, data = random_session(rng, targets)
        status, stdout, stderr, took = run_session(args.program, presses, data,
                                                   args.session_limit)
        if b"THANKYOU FOR USING OUR PROGRAM!" in stdout:
            results += 1
        sessions += 1
        slowest = max(slowest, took)
        why = None
        if status is None:
            why = "did not end within %g s" % args.session_limit
        elif status not in ALLOWED:
            why = "ended with status %d" % status
        elif any(mark in stderr for mark in SANITIZER_MARKS):
            why = "sanitizer report"
        if why:
            failures += 1
            keep_failure(args.keep, sessions, presses, data, args.program, why)
            sys.stdout.write(stderr.decode("utf-8", "replace")[-4000:])
        else:
            statuses[status] = statuses.get(status, 0) + 1
    ends = ", ".join("%d x %s" % (statuses[s], ALLOWED[s]) for s in sorted(statuses))
    print("soak: %d sessions (%s; %d reached a result), %d failed, slowest %.1f s, seed %d"
          % (sessions, ends or "none passed", results, failures, slowest, seed))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
