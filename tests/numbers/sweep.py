#!/usr/bin/env python3
"""Every number plotgraph-headless prints, checked against values known independently.

The sweep drives plotgraph-headless through whole sessions (MENU, a tool, OK, the console
lines; then the next tool; EXIT at the end), reads every result line and every failure
message, and judges each against a truth computed here, never against the program's own
output:

  * The function text is read by a small reader of the function language of our own (terms
    group from the right with no precedence, one-digit constants, x^e and sin(x)^e powers with
    a digit e, sec/cot/cosec), evaluated with mpmath at high precision at the exact double the
    program works on (mpf(float(text))). x^e is x multiplied e times, which is exact in reals.
  * Values (the calculator): the text at the point, at 80 digits and again at 120; a value the
    two do not agree on is what is left of an identity (sin(x)^2+cos(x)^2-1): exactly 0. The
    calculator's printed point is judged too: it is known to every digit.
  * Derivatives: mpmath.diff of the text at the point. The one-sided derivatives must agree,
    else there is none (a kink) and the point message is the right answer.
  * Integrals: the sum the method defines, step m = (b - a) / 1e6 as a double, samples
    min(a + k m, b) for k = 0 .. 1e6 rounded as the program rounds them, each weighted by m.
    Its truth is the Euler-Maclaurin form of the sum at the unrounded points a + k m (the
    integral by mpmath.quad, end corrections by mpmath.diff), the last sample moved to where
    the program puts it, and the rounding of the other samples bounded (|f'| times their
    rounding). Where that bound leaves the verdict open (a sum that cancels), the rounding of
    every sample is summed exactly (integers over a power of two) times the slope there. An
    integrand that is 0 in reals at every point has the truth 0.
  * Arc lengths: the sum of the 1,000,000 chords between the samples as the program rounds
    them. Where a step is far above the samples' rounding it is the integral of
    sqrt(1 + f'^2) (mpmath.quad), within an h^2 bound of the chord sum; where the samples
    collapse onto each other (a step below their rounding) it is the distance between the
    first and last sample times sqrt(1 + f'^2), which is constant to far below the printed
    digits over such an interval.

How a printed number is judged (p as printed, with d significant digits shown; t the truth,
known within an interval):

  RIGHT  when t rounded to 6 significant digits equals p, or, when d < 6, t rounded to d
         digits equals p (the program may print fewer digits where six are not known; the
         format drops trailing zeros, so "0.5" claims 0.500000 unless the value is known to
         fewer digits). "0" is RIGHT when t is 0 or below what can be known: for an integral
         |t| <= 1e-13 times the integral of |f| (the sum of the magnitudes of its terms); for
         a value or a derivative only an exact 0 or |t| < 1e-300.
  WRONG  otherwise; also a number where no number exists, a missing answer, and a failure
         message that is not true (refused-false).
  REFUSED-TRUE  a failure message that is true: the domain message where a sample is not a
         number or is infinite as a double; the point message where the value is not finite
         at the point, no derivative exists there (the one-sided derivatives differ), or the
         function is not finite at one of the points x + h and x - h, h = 1, 0.1, 0.01, ...,
         that the differentiator's refinement steps reach (log(x) at 0.5, 1/x at 0.001; there the
         derivative's right digits are right too);
         the overflow message where the sum overflows a double while every sample is finite
         (where a sample itself overflows, either message is true); "INVALID SYNTAX !!!" for a
         text the language does not read.
  UNDECIDED  the truth's interval straddles a rounding boundary of p: listed, not counted as
         wrong.

Every case's right answer (the true message, 0, or the truth's six digits) is judged as well:
should it not pass, the sweep itself is at fault and says so (status 2).

The format cannot tell a number printed with fewer digits on purpose from a six-digit one
whose last digits happen to be zeros ("0.009901" for 0.00990099): such answers are counted
apart ("fewer") and listed; --strict counts them as wrong.

Exit status 1 when any printed number or message is WRONG, 0 otherwise, 77 when mpmath is
missing.
"""

import argparse
import math
import os
import random
import subprocess
import sys
import time
from decimal import Decimal, ROUND_HALF_EVEN

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import presses as press_table  # noqa: E402

try:
    import mpmath
    from mpmath import mp, mpf
except ImportError:  # pragma: no cover
    print("mpmath is missing (Debian: python3-mpmath): the sweep is skipped")
    sys.exit(77)

DBL_MAX = sys.float_info.max
N = 1000000

INVALID = "INVALID SYNTAX !!!"
DOMAIN = "PLEASE CHECK YOUR DOMAIN AND GIVE A PROPER DOMAIN !!!"
POINT = "PLEASE CHECK THE POINT AND GIVE A PROPER ONE !!!"
OVERFLOW = "THE RESULT IS TOO LARGE TO BE SHOWN (BEYOND 1.79769e+308) !!!"
NO_DIGIT = "ROUNDING ERRORS SWAMP THE RESULT: NOT ONE OF ITS DIGITS IS KNOWN !!!"
MESSAGES = (INVALID, DOMAIN, POINT, OVERFLOW, NO_DIGIT)


# ---------------------------------------------------------------------------------------------
# The function language, read as the program reads it.

class Unreadable(Exception):
    pass


class Undefined(Exception):
    """The text has no real value at the point."""


# Tested in this order; the ones with a power form try it first.
FUNCTIONS = [("sin", True), ("cos", True), ("tan", True), ("log", True), ("exp", True),
             ("sec", False), ("cot", False), ("cosec", False), ("sqrt", False),
             ("sinh", True), ("cosh", True), ("tanh", True), ("abs", False),
             ("asin", False), ("acos", False), ("atan", False)]


def parse(text):
    """The tree of text: ("c", d), ("x",), ("pow", e, tree), ("fn", name, tree),
    ("op", c, term, rest). Raises Unreadable."""
    s = text

    def at(k):
        return s[k] if k < len(s) else "\0"

    def follow(z, pos, open_):
        c = at(pos)
        if c in "*+-/":
            rest, end = read(pos + 1, open_)
            return ("op", c, z, rest), end
        if c == "\0" and open_ == 0:
            return z, pos
        if c == ")" and open_ > 0:
            return z, pos
        raise Unreadable(text)

    def exponent(e):
        if not "0" <= e <= "9":
            raise Unreadable(text)  # only a digit is an exponent
        return int(e)

    def read(pos, open_):
        c = at(pos)
        if "0" <= c <= "9":
            return follow(("c", int(c)), pos + 1, open_)
        if c == "x" and at(pos + 1) != "^":
            return follow(("x",), pos + 1, open_)
        if c == "x" and at(pos + 2) != "\0":
            return follow(("pow", exponent(at(pos + 2)), ("x",)), pos + 3, open_)
        for name, has_power in FUNCTIONS:
            if not s.startswith(name, pos):
                continue
            k = pos + len(name)
            if has_power and s.startswith("(x)^", k) and at(k + 4) != "\0":
                return follow(("pow", exponent(at(k + 4)), ("fn", name, ("x",))), k + 5, open_)
            if at(k) == "(":
                arg, end = read(k + 1, open_ + 1)
                return follow(("fn", name, arg), end + 1, open_)
        raise Unreadable(text)

    tree, _ = read(0, 0)
    return tree


def real(v):
    if not isinstance(v, mpmath.mpf) or not mpmath.isfinite(v):
        raise Undefined()
    return v


def mp_apply(name, a):
    if name in ("log", "sqrt") and a < 0 or name in ("asin", "acos") and abs(a) > 1:
        raise Undefined()
    if name == "log" and a == 0:
        raise Undefined()
    if name == "sec":
        return real(1 / real(mp.cos(a)))
    if name == "cot":
        t = mp.tan(a)
        if t == 0:
            raise Undefined()
        return real(1 / t)
    if name == "cosec":
        t = mp.sin(a)
        if t == 0:
            raise Undefined()
        return real(1 / t)
    f = {"sin": mp.sin, "cos": mp.cos, "tan": mp.tan, "log": mp.log, "exp": mp.exp,
         "sqrt": mp.sqrt, "sinh": mp.sinh, "cosh": mp.cosh, "tanh": mp.tanh, "abs": abs,
         "asin": mp.asin, "acos": mp.acos, "atan": mp.atan}[name]
    return real(f(a))


def mp_eval(tree, x):
    kind = tree[0]
    if kind == "c":
        return mpf(tree[1])
    if kind == "x":
        return x
    if kind == "pow":
        return mp_eval(tree[2], x) ** tree[1]
    if kind == "fn":
        return mp_apply(tree[1], mp_eval(tree[2], x))
    z, r = mp_eval(tree[2], x), mp_eval(tree[3], x)
    op = tree[1]
    if op == "*":
        return z * r
    if op == "+":
        return z + r
    if op == "-":
        return z - r
    if r == 0:
        raise Undefined()
    return z / r


def mp_function(tree):
    return lambda x: mp_eval(tree, x)


# The same tree in doubles with IEEE results (inf, nan) where Python would raise: only to tell
# which samples the program cannot use, never for a truth.
def _ieee(f, *a):
    try:
        return f(*a)
    except OverflowError:
        return math.inf
    except (ValueError, ZeroDivisionError):
        return math.nan


def float_apply(name, a):
    if math.isnan(a):
        return math.nan
    if name == "log":
        return -math.inf if a == 0 else _ieee(math.log, a)
    if name in ("sec", "cot", "cosec"):
        d = {"sec": math.cos, "cot": math.tan, "cosec": math.sin}[name]
        v = _ieee(d, a)
        return math.nan if math.isnan(v) else (math.copysign(math.inf, v) if v == 0 else 1 / v)
    if name in ("sinh", "cosh", "exp"):
        v = _ieee(getattr(math, name), a)
        if v == math.inf and name == "sinh" and a < 0:
            return -math.inf
        return v
    f = {"sin": math.sin, "cos": math.cos, "tan": math.tan, "sqrt": math.sqrt,
         "tanh": math.tanh, "abs": abs, "asin": math.asin, "acos": math.acos,
         "atan": math.atan}[name]
    return _ieee(f, a)


def float_eval(tree, x):
    kind = tree[0]
    if kind == "c":
        return float(tree[1])
    if kind == "x":
        return x
    if kind == "pow":
        base, z = float_eval(tree[2], x), 1.0
        for _ in range(tree[1]):
            z *= base
        return z
    if kind == "fn":
        return float_apply(tree[1], float_eval(tree[2], x))
    z, r = float_eval(tree[2], x), float_eval(tree[3], x)
    op = tree[1]
    if op == "*":
        return z * r
    if op == "+":
        return z + r
    if op == "-":
        return z - r
    if r == 0:
        return math.nan if z == 0 or math.isnan(z) else math.copysign(math.inf, z) * (
            math.copysign(1, r))
    return z / r


def finite_at(tree, x):
    v = float_eval(tree, x)
    return math.isfinite(v)


# ---------------------------------------------------------------------------------------------
# Expected answers.

class Truth:
    """A number known within +-err, or a set of right messages (a number is then wrong)."""

    def __init__(self, value=None, err=0, zero_below=0, messages=(), also=(), refine=None):
        self.value = value        # mpf, or None where no number is right
        self.refine = refine      # a slower Truth with a narrower interval, or None
        self.err = err            # the truth lies in [value - err, value + err]
        self.zero_below = zero_below  # "0" is right when |truth| <= this
        self.messages = messages  # the failure messages that are true here
        self.also = also          # printed texts right besides (inf/nan after the point box)


def rounded(t, digits):
    """t (mpf) rounded to digits significant digits, as a Decimal."""
    if t == 0:
        return Decimal(0)
    d = Decimal(mpmath.nstr(t, 60, min_fixed=1, max_fixed=0))
    return d.quantize(Decimal(1).scaleb(d.adjusted() - digits + 1), rounding=ROUND_HALF_EVEN)


def shown_digits(text):
    mant = text.lstrip("+-").split("e")[0].replace(".", "").lstrip("0")
    return max(1, len(mant))


def number_verdict(printed, t, zero_below):
    """RIGHT or WRONG for one truth value t."""
    try:
        p = Decimal(printed)
    except Exception:
        return "WRONG"
    if not p.is_finite():
        return "WRONG"
    if p == 0:
        return "RIGHT" if abs(t) <= zero_below or t == 0 else "WRONG"
    if t == 0:
        return "WRONG"
    if rounded(t, 6) == p:
        return "RIGHT"
    d = shown_digits(printed)
    if d < 6 and rounded(t, d) == p:
        return "RIGHT-SHORT"  # right to the fewer digits shown, not to six
    return "WRONG"


# The rule itself, checked before any case: (printed, truth, zero_below, verdict).
RULE_CHECKS = [
    ("0.333334", "0.3333338333335", 0, "RIGHT"),
    ("0.333333", "0.3333338333335", 0, "WRONG"),
    ("0.5", "0.49999996", 0, "RIGHT"),
    ("0.5", "0.5000006", 0, "RIGHT-SHORT"),
    ("0.5", "0.56", 0, "WRONG"),
    ("1e+06", "1000000.4", 0, "RIGHT"),
    ("-2.5", "-2.5", 0, "RIGHT"),
    ("1.2e-12", "1.23e-12", 0, "RIGHT-SHORT"),
    ("1.2e-12", "1.26e-12", 0, "WRONG"),
    ("1.65436e-24", "1.66666666e-25", 0, "WRONG"),
    ("0", "1e-20", "1e-13", "RIGHT"),
    ("0", "1e-12", "1e-13", "WRONG"),
    ("0", "0", 0, "RIGHT"),
    ("1e-16", "0", 0, "WRONG"),
    ("inf", "1e308", 0, "WRONG"),
    ("nan", "1", 0, "WRONG"),
]




def check_rule():
    bad = [row for row in RULE_CHECKS
           if number_verdict(row[0], mpf(row[1]), mpf(row[2])) != row[3]]
    for row in bad:
        print("the judging rule fails on", row)
    return not bad


def judge(answer, truth):
    """(verdict, detail) for the program's answer: a printed number or a message."""
    if answer is None:
        return "WRONG", "no answer"
    if answer in MESSAGES:
        if answer in truth.messages:
            return "REFUSED-TRUE", answer
        return ("REFUSED-FALSE" if truth.value is not None else "WRONG"), answer
    if truth.value is None:
        if answer in truth.also:
            return "REFUSED-TRUE", answer
        return "WRONG", "a number where none is right"
    lo, hi = truth.value - truth.err, truth.value + truth.err
    verdicts = {number_verdict(answer, t, truth.zero_below) for t in (lo, truth.value, hi)}
    if verdicts == {"RIGHT", "RIGHT-SHORT"}:
        verdicts = {"RIGHT-SHORT"}
    if len(verdicts) > 1 and truth.refine:
        return judge(answer, truth.refine())
    if len(verdicts) > 1:
        return "UNDECIDED", ""
    return verdicts.pop(), ""


# --- values -----------------------------------------------------------------------------------

def agreed(compute):
    """compute() at 80 and at 120 digits: a value the two agree on to 40 digits, else 0 (what
    is left of an identity, as sin(x)^2+cos(x)^2-1, is working precision's noise)."""
    values = []
    for dps in (80, 120):
        with mp.workdps(dps):
            values.append(+compute())
    with mp.workdps(120):
        if abs(values[0] - values[1]) > mpf(10) ** -40 * abs(values[1]):
            return mpf(0)
    return values[1]


def exact_value(tree, x):
    return agreed(lambda: mp_eval(tree, mpf(x)))


def value_truth(text, x_text):
    try:
        tree = parse(text)
    except Unreadable:
        return Truth(messages=(INVALID,))
    x = float(x_text)
    v = float_eval(tree, x)
    try:
        t = exact_value(tree, x)
    except (Undefined, ZeroDivisionError, ValueError):
        t = None
    if not math.isfinite(v):
        # A true value beyond the largest double may be said to be so.
        beyond = (OVERFLOW,) if t is not None and mpmath.isfinite(t) and abs(t) > DBL_MAX else ()
        return Truth(messages=(POINT,) + beyond, also=("inf", "-inf", "nan", "-nan"))
    try:
        t = exact_value(tree, x)
    except Undefined:
        return Truth(messages=(POINT,), also=("inf", "-inf", "nan", "-nan"))
    if abs(t) > DBL_MAX:
        return Truth(messages=(POINT, OVERFLOW), also=("inf", "-inf"))
    return Truth(t, zero_below=mpf("1e-300"))


# --- derivatives ------------------------------------------------------------------------------

def derivative_truth(text, x_text):
    try:
        tree = parse(text)
    except Unreadable:
        return Truth(messages=(INVALID,))
    x = float(x_text)
    if not finite_at(tree, x):
        return Truth(messages=(POINT,))
    # Not finite where the refinement's steps 1, 0.1, 0.01, ... reach (as the program rounds
    # x + h and x - h): the refusal is true, and so is the derivative's value, where there is one.
    steps = [1.0]
    while len(steps) < 21:
        steps.append(steps[-1] / 10)
    edge = () if all(finite_at(tree, x + h) and finite_at(tree, x - h) for h in steps) else (POINT,)
    f = mp_function(tree)
    with mp.workdps(60):
        try:
            d = mp.diff(f, mpf(x))
            right = mp.diff(f, mpf(x), direction=1)
            left = mp.diff(f, mpf(x), direction=-1)
        except (Undefined, ZeroDivisionError):
            return Truth(messages=(POINT,))
        scale = 1 + abs(d)
        if abs(right - left) > mpf(10) ** -20 * scale:
            return Truth(messages=(POINT,))  # a kink: the one-sided limits differ
        if abs(d) > DBL_MAX:
            return Truth(messages=(POINT, OVERFLOW))
    return Truth(agreed(lambda: mp.diff(f, mpf(x))), zero_below=mpf("1e-300"), messages=edge)


# --- the method's samples -----------------------------------------------------------------------

def sample(a, m, b, k):
    return min(a + float(k) * m, b)


def sample_failure(tree, a, b, m, full):
    """True where a sample is not finite as a double. A full scan looks at every sample; else
    10,001 of them, both ends and the clamped tail."""
    ks = range(N + 1) if full else sorted(set(list(range(0, N + 1, 100)) +
                                              list(range(N - 50, N + 1))))
    for k in ks:
        if not finite_at(tree, sample(a, m, b, k)):
            return True
    return False


def sample_overflows(tree, a, b, m):
    """Whether a sample that is not finite as a double has a finite true value."""
    for k in list(range(0, N + 1, 100)) + [N]:
        x = sample(a, m, b, k)
        if not finite_at(tree, x):
            try:
                with mp.workdps(30):
                    mp_eval(tree, mpf(x))
                return True
            except Undefined:
                return False
    return False


def pieces(a, b, breaks=()):
    n = int(min(100, max(4, math.ceil(abs(float(b - a)) / 4))))
    pts = [a + (b - a) * mpf(j) / n for j in range(n + 1)]
    for c in breaks:
        if a < c < b:
            pts.append(mpf(c))
    return sorted(pts)


def max_abs(g, a, b, count=400):
    best = mpf(0)
    for j in range(count + 1):
        x = a + (b - a) * mpf(j) / count
        try:
            best = max(best, abs(g(x)))
        except (Undefined, ZeroDivisionError):
            pass
    return best


BERNOULLI = [(2, mpf(1) / 6), (4, mpf(-1) / 30), (6, mpf(1) / 42), (8, mpf(-1) / 30)]


def sum_over(text, a_text, b_text, full_scan):
    """(tree, a, b, step) of a sum over [a, b] whose samples are all numbers, or the Truth of
    one that has none: the text unreadable, or a sample not finite."""
    try:
        tree = parse(text)
    except Unreadable:
        return None, Truth(messages=(INVALID,))
    a, b = float(a_text), float(b_text)
    step = (b - a) / 1e6
    if sample_failure(tree, a, b, step, full_scan):
        if sample_overflows(tree, a, b, step):
            return None, Truth(messages=(DOMAIN, OVERFLOW))
        return None, Truth(messages=(DOMAIN,))
    return (tree, a, b, step), None


def integral_truth(text, a_text, b_text, full_scan=False, breaks=()):
    found, refused = sum_over(text, a_text, b_text, full_scan)
    if refused:
        return refused
    tree, a, b, m = found
    f = mp_function(tree)
    if all(agreed(lambda: f(mpf(a) + (mpf(b) - mpf(a)) * j / 64)) == 0 for j in range(65)):
        return Truth(mpf(0))  # 0 in reals at every point: an identity such as sin^2 + cos^2 - 1
    with mp.workdps(40):
        A, M = mpf(a), mpf(m)
        E = A + N * M  # the last sample before rounding
        grid = [abs(f(A + (E - A) * mpf(j) / 2000)) for j in range(2001)]
        # The integral of |f|, roughly: it only scales what counts as zero.
        magnitude = (E - A) * sum(grid) / 2001
        scale = max(grid) or mpf(1)  # quad's tolerance is absolute
        s = mp.quad(lambda x: f(x) / scale, pieces(A, E, breaks),
                    method="gauss-legendre") * scale / M + (f(A) + f(E)) / 2
        for order, bern in BERNOULLI:
            s += bern / mp.factorial(order) * M ** (order - 1) * (
                mp.diff(f, E, order - 1) - mp.diff(f, A, order - 1))
        last = mpf(sample(a, m, b, N))
        s += f(last) - f(E)
        truth = s * M
    with mp.workdps(20):
        # The rounding of the samples in between: each within 2^-53 of its k m and of itself.
        fprime = max_abs(lambda x: mp.diff(f, x), A, E, 100)
        delta = mpf(2) ** -53 * (abs(b - a) + max(abs(a), abs(b))) * mpf("1.01")
        err = abs(M) * (N + 1) * fprime * delta * 2
    if abs(truth) > DBL_MAX:
        return Truth(messages=(OVERFLOW,))
    zero_below = mpf("1e-13") * magnitude

    def refine():
        correction, bound = rounding_correction(tree, a, b, m)
        return Truth(truth + M * correction, err=abs(M) * bound, zero_below=zero_below)
    return Truth(truth, err=err, zero_below=zero_below, refine=refine)


def rounding_correction(tree, a, b, m):
    """What the rounding of the samples 1 .. N - 1 adds to the sum at the unrounded points:
    the sum of f'(x_k) (x_k - (a + k m)), each offset exact (integers over a power of 2), the
    slope from a central difference (relative accuracy far beyond what a correction of this
    size needs). Pure Python over 10^6 samples: a few seconds, only where the quick bound
    cannot decide. Gives the correction and a bound on what it leaves out."""
    shift = 1100  # every double of the range used is an integer times 2^-1100
    unit = 1 << shift

    def scaled(v):
        n, d = v.as_integer_ratio()
        return n * (unit // d)

    A, Mi = scaled(a), scaled(m)
    terms = []
    biggest = 0.0
    for k in range(1, N):
        x = min(a + float(k) * m, b)
        offset = (scaled(x) - A - k * Mi) / unit
        if offset:
            h = 1e-6 * max(1.0, abs(x))
            slope = (float_eval(tree, x + h) - float_eval(tree, x - h)) / (2 * h)
            terms.append(slope * offset)
            biggest = max(biggest, abs(offset))
    correction = math.fsum(terms)
    # The central difference is right to ~1e-8 of the slope; second-order terms are below.
    bound = 1e-7 * math.fsum(abs(t) for t in terms) + N * biggest ** 2 * 1e3
    return mpf(correction), mpf(bound)


def arc_truth(text, a_text, b_text, full_scan=False, breaks=()):
    found, refused = sum_over(text, a_text, b_text, full_scan)
    if refused:
        return refused
    tree, a, b, h = found
    f = mp_function(tree)
    first, last = a, sample(a, h, b, N)
    with mp.workdps(40):
        fp = lambda x: mp.diff(f, x)  # noqa: E731
        G = lambda x: mp.sqrt(1 + fp(x) ** 2)  # noqa: E731
        if h < 1e-13 * max(abs(a), abs(b), 1e-300):
            # Samples collapsed onto each other: the chords between distinct samples add up
            # to the span of the samples, along a line whose slope is constant to ~the span.
            span = mpf(last) - mpf(first)
            g0, g1, gm = G(mpf(first)), G(mpf(last)), G((mpf(first) + mpf(last)) / 2)
            return Truth(span * gm, err=span * (abs(g1 - g0) + abs(gm - g0)) + mpf("1e-60"))
        A, B = mpf(first), mpf(last)
        scale = max(G(A), G(B), G((A + B) / 2))
        length = mp.quad(lambda x: G(x) / scale, pieces(A, B, breaks),
                         method="gauss-legendre") * scale
    with mp.workdps(20):
        # The chord sum is the midpoint sum of the integral, each chord's slope the mean slope
        # over it: both differ from the integral by h^2 terms, added here; what is left is
        # of order h^4.
        H = mpf(h)
        d1 = lambda x: mp.diff(f, x)  # noqa: E731
        d2 = lambda x: mp.diff(f, x, 2)  # noqa: E731
        d3 = lambda x: mp.diff(f, x, 3)  # noqa: E731
        Gp = lambda x: d1(x) * d2(x) / mp.sqrt(1 + d1(x) ** 2)  # noqa: E731
        slope = mp.quad(lambda x: d1(x) * d3(x) / mp.sqrt(1 + d1(x) ** 2) / scale,
                        pieces(A, B, breaks), method="gauss-legendre") * scale
        correction = H ** 2 / 24 * (slope - (Gp(B) - Gp(A)))
        length += correction
        err = abs(correction) / 100 + mpf(2) ** -50 * (abs(A) + abs(B)) * G(B) * 4 + \
            length * mpf(10) ** -15
        if length > DBL_MAX:
            return Truth(messages=(OVERFLOW,))
        return Truth(length, err=err)


# ---------------------------------------------------------------------------------------------
# Cases: the family, the tool, the text, the lines typed after it, options of the truth.

def case(family, tool, text, *inputs, **opts):
    return {"family": family, "tool": tool, "text": text, "inputs": list(inputs), "opts": opts}


def families(quick):
    cases = []
    # Integrals whose sum is zero or below what can be known: odd functions over symmetric
    # intervals, zero-area shifts, texts that are identically 0 in reals.
    odd = ["x", "x^3", "sin(x)", "x*cos(x)", "x^5", "sinh(x)", "atan(x)", "tanh(x)",
           "sin(x)*cos(x)", "x*x*x"]
    spans = ["1", "2", "3", "10"] if not quick else ["1", "3"]
    for text in (odd if not quick else odd[:4]):
        for r in spans:
            cases.append(case("integral-zero", "integral", text, "-" + r, r))
    for text, a, b in [("x^9", "-1000", "1000"), ("x-1", "0", "2"), ("x-2", "1", "3"),
                       ("sin(x)", "0", "6.283185307179586"),
                       ("cos(x)", "0", "3.141592653589793"), ("1-x", "-1", "3")]:
        cases.append(case("integral-zero", "integral", text, a, b))
    for text, a, b in [("sin(x)^2+cos(x)^2-1", "0", "10"), ("sin(x)^2+cos(x)^2-1", "-3", "3"),
                       ("tan(x)-sin(x)/cos(x)", "0", "1"), ("x^3-x*x*x", "-2", "5"),
                       ("log(exp(x))-x", "0", "5"), ("sqrt(x*x)-abs(x)", "-4", "4"),
                       ("x^2-x*x", "0", "7")]:
        cases.append(case("integral-noise", "integral", text, a, b))
    # Ordinary integrals, and the sums near and beyond the largest double.
    for text, a, b in [("x*x", "0", "1"), ("x^3", "0", "2"), ("sin(x)", "0", "3"),
                       ("exp(x)", "0", "1"), ("1/x", "1", "2"), ("log(x)", "1", "10"),
                       ("sqrt(x)", "1", "4"), ("x*sin(x)", "0", "10"), ("cosh(x)", "-5", "5"),
                       ("2*x+1", "0", "3"), ("x-1+x", "0", "4"), ("8/x/2", "1", "4"),
                       ("cosh(x)^2-sinh(x)^2-1", "0", "20"),
                       ("exp(x)", "0", "709"), ("exp(x)", "-745", "-700")]:
        cases.append(case("integral", "integral", text, a, b))
    cases.append(case("integral-overflow", "integral", "exp(sqrt(x))", "500000", "503000"))
    cases.append(case("integral-overflow", "integral", "exp(x)", "0", "710"))
    for text, a, b in [("log(x)", "0", "1"), ("sqrt(x)", "-1", "1"), ("1/x", "-1", "1"),
                       ("x^x", "0", "1"), ("x^a", "1", "2"), ("1.5", "0", "1")]:
        cases.append(case("integral-refused", "integral", text, a, b, full_scan=True))

    # The calculator on texts that cancel inside themselves.
    cancelling = ["sinh(x)-x", "exp(x)-1", "1-cos(x)", "tan(x)-sin(x)", "x-sin(x)",
                  "cosh(x)-1", "log(1+x)", "sqrt(1+x)-1", "tan(x)-x", "atan(x)-x",
                  "asin(x)-x", "tanh(x)-x", "sec(x)-1", "sin(x)^2+cos(x)^2-1",
                  "exp(x)-1-x"]
    points = ["1e-3", "1e-6", "1e-8", "1e-10", "1e-12", "-1e-4", "-1e-9"]
    if quick:
        cancelling, points = cancelling[:5], ["1e-3", "1e-8", "1e-12"]
    for text in cancelling:
        for x in points:
            cases.append(case("value-cancelling", "value", text, x))
    for text, x in [("x^x", "2"), ("x^a", "2"), ("x^:", "2"), ("sin(x)^x", "1"),
                    ("x^-1", "2"), ("x^0", "0"), ("x^9", "2"), ("2*x+1", "3"),
                    ("x-1+x", "5"), ("8/x/2", "2"), ("x/2*x", "3"), ("sin(x)^2", "0.5"),
                    ("log(x)", "-1"), ("1/x", "0"), ("exp(x)", "710"), ("sqrt(1+x*x)", "2"),
                    ("cosec(x)", "1e-300"), ("x*x", "1e200"), ("exp(x)", "-745.2")]:
        cases.append(case("value", "value", text, x))

    # Derivatives of everyday functions across magnitudes.
    funcs = ["sin(x)", "cos(x)", "tan(x)", "exp(x)", "log(x)", "sqrt(x)", "x*x", "x^3", "x^5",
             "atan(x)", "x*sin(x)", "sinh(x)", "cosh(x)", "tanh(x)", "asin(x)", "acos(x)",
             "1/x", "abs(x)", "exp(x)*x", "sec(x)", "sin(x)^2"]
    mags = ["1e-6", "1e-3", "0.5", "1", "10", "1e3", "1e6", "1e12"]
    if quick:
        funcs, mags = funcs[:8] + ["x^5", "abs(x)"], ["1e-6", "1e-3", "10", "1e6"]
    for text in funcs:
        for x in mags:
            cases.append(case("derivative", "derivative", text, x))
            cases.append(case("derivative", "derivative", text, "-" + x))
    # Points whose first steps of one unit stay in the domain.
    for text, x in [("asin(x)", "0"), ("acos(x)", "0"), ("asin(x)", "1e-17"),
                    ("acos(x)", "-1e-17"), ("log(x)", "1.5"), ("sqrt(x)", "1.5"),
                    ("log(x)", "3"), ("sqrt(x)", "1e6"), ("1/x", "1.5"), ("1/x", "-2"),
                    ("sqrt(x)", "5e14"), ("exp(x)", "700"), ("exp(x)", "-700"),
                    ("x^9", "1e34"), ("tan(x)", "1.5707963267948966"),
                    ("tan(x)", "-1.5707963267948966"), ("x^3", "0"), ("x^5", "0"),
                    ("x*x", "1e-200")]:
        cases.append(case("derivative", "derivative", text, x))
    for text, x in [("abs(x)", "0"), ("abs(x-1)", "1"), ("abs(sin(x))", "0"),
                    ("sqrt(x*x)", "0"), ("abs(x)+x", "0"), ("x*abs(x)", "0"),
                    ("abs(x)", "1e-6"), ("abs(x)", "-1e-6"),
                    ("abs(sin(x))", "3.141592653589793"),  # sin of the double: 1.2e-16, no kink
                    ("abs(sin(x))", "-3.141592653589793"),
                    ("log(x)", "0.5"), ("sqrt(x)", "0")]:
        cases.append(case("derivative-kink", "derivative", text, x))
    # Random points: everyday functions, a fixed seed.
    rng = random.Random(20261218)
    everyday = ["sin(x)", "cos(x)", "tan(x)", "exp(x)", "log(x)", "sqrt(x)", "x*x", "x^3",
                "atan(x)", "x*sin(x)"]
    for j in range(400 if not quick else 60):
        cases.append(case("derivative-random", "derivative", everyday[j % 10],
                          repr(rng.uniform(-50, 50))))

    # Arc lengths, short ones whose samples collapse onto each other among them.
    for text, a, b in [("x", "0.99999999999", "1.00000000001"),
                       ("x*x", "0.99999999999", "1.00000000001"),
                       ("sin(x)", "0.99999999999", "1.00000000001"),
                       ("x", "-1.00000000001", "-0.99999999999"),
                       ("x", "999999.99999", "1000000.00001"),
                       ("exp(x)", "1.9999999999999", "2.0000000000001"),
                       ("x*x", "0.9999", "1.0001"), ("7", "0.99999999999", "1.00000000001")]:
        cases.append(case("arc-short", "arc", text, a, b))
    for text, a, b, brk in [("2*x", "0", "1", ()), ("x*x", "0", "1", ()), ("x", "0", "1", ()),
                            ("7", "0", "5", ()), ("sin(x)", "0", "10", ()),
                            ("exp(x)", "0", "2", ()), ("log(x)", "1", "10", ()),
                            ("sqrt(x)", "1", "4", ()), ("x^3", "-2", "2", ()),
                            ("cosh(x)", "-3", "3", ()), ("abs(x)", "-1", "1", (0,)),
                            ("exp(x)", "0", "700", ())]:
        cases.append(case("arc", "arc", text, a, b, breaks=brk))
    cases.append(case("arc", "arc", "log(x)", "0", "1", full_scan=True))
    # Every sample finite (at most 1.65e308), the length twice that.
    cases.append(case("arc", "arc", "2*sinh(x)", "-709.7", "709.7"))
    cases.append(case("arc", "arc", "2*sinh(x)", "-709", "709"))
    return cases


def truth_of(c):
    opts = c["opts"]
    if c["tool"] == "value":
        return value_truth(c["text"], *c["inputs"])
    if c["tool"] == "derivative":
        return derivative_truth(c["text"], *c["inputs"])
    if c["tool"] == "integral":
        return integral_truth(c["text"], *c["inputs"], **opts)
    return arc_truth(c["text"], *c["inputs"], **opts)


def right_answer(truth):
    """What a right program prints: a true message, 0 within what can be known of zero, else
    the six digits in C's default format."""
    if truth.value is None:
        return truth.messages[0]
    if abs(truth.value) <= truth.zero_below:
        return "0"
    return "%.6g" % float(truth.value)


# ---------------------------------------------------------------------------------------------
# Sessions of plotgraph-headless.

TOOL_BUTTON = {"integral": "INTEGRATOR", "derivative": "DIFFERENTIATOR", "arc": "ARC_LENGTH",
               "value": "CALCULATOR"}
BANNERS = ("YOU CHOSE THE INTEGRATOR !", "YOU CHOSE THE DIFERENTIATOR ! ",
           "YOU CHOSE CURVE LENGTH FINDER !", "YOU CHOSE THE CALCULATOR ! ")
VALUE_AT = "Value of function at point : "
# A line the program refused and asks for again: the lines that follow no longer answer the
# questions they were meant for.
ASKED_AGAIN = ("Try Again", "NOT A VALID", "THE FUNCTION IS TOO LONG", "THE FUNCTION HOLDS")
RESULTS = ("Integral of the given function is :", "Derivative of the given function is: ",
           "The length of the given curve is: ")


def answer_of(run_lines):
    """The number or the first failure message of one tool's run (None when neither), and the
    point as the calculator printed it back (None elsewhere)."""
    message = None
    for line in run_lines:
        if line.startswith(ASKED_AGAIN):
            return None, None  # the dialogue went another way than the case's lines expect
        for r in RESULTS:
            if line.startswith(r):
                return line[len(r):].strip(), None
        if line.startswith(VALUE_AT):
            point, _, value = line[len(VALUE_AT):].partition("  is:  ")
            return (message if message is not None else value.strip() or None), point.strip()
        stripped = line.strip()
        if stripped in MESSAGES and message is None:
            message = stripped
    return message, None


def run_session(program, presses, cases, timeout):
    names = []
    lines = []
    for c in cases:
        names += ["MENU", TOOL_BUTTON[c["tool"]], "OK"]
        lines += [c["text"]] + c["inputs"]
    names.append("EXIT")
    clicks = press_table.clicks(presses, *names)
    proc = subprocess.run([program, "--clicks", clicks], input="\n".join(lines) + "\n",
                          capture_output=True, text=True, timeout=timeout)
    runs = []
    for line in proc.stdout.splitlines():
        if line in BANNERS:
            runs.append([])
        elif runs:
            runs[-1].append(line)
    answers = [answer_of(r) for r in runs]
    return answers + [(None, None)] * (len(cases) - len(answers)), proc.returncode


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--program", required=True, help="plotgraph-headless")
    ap.add_argument("--presses", help="presses.txt (default: PLOTGRAPH_PRESSES)")
    ap.add_argument("--family", action="append", help="only this family (repeatable)")
    ap.add_argument("--quick", action="store_true", help="a smaller table of each family")
    ap.add_argument("--list", action="store_true", help="list the families and stop")
    ap.add_argument("--strict", action="store_true",
                    help="count a number right to fewer than six digits as wrong")
    args = ap.parse_args()
    presses = press_table.load(args.presses)
    if not check_rule():
        return 2
    cases = families(args.quick)
    if args.list:
        for name in sorted({c["family"] for c in cases}):
            print(name, sum(c["family"] == name for c in cases))
        return 0
    if args.family:
        unknown = set(args.family) - {c["family"] for c in cases}
        if unknown:
            print("unknown family:", ", ".join(sorted(unknown)))
            return 2
        cases = [c for c in cases if c["family"] in args.family]

    started = time.time()
    answers = []
    for first in range(0, len(cases), 150):
        batch = cases[first:first + 150]
        got, status = run_session(args.program, presses, batch, timeout=600)
        if status != 0:
            print("plotgraph-headless ended with status %d in the session of cases %d..%d"
                  % (status, first, first + len(batch) - 1))
        answers += got
    program_time = time.time() - started

    kinds = ("RIGHT", "RIGHT-SHORT", "WRONG", "REFUSED-TRUE", "REFUSED-FALSE", "UNDECIDED")
    counts = {}
    wrong, undecided, short, faults = [], [], [], []
    for c, (answer, point) in zip(cases, answers):
        shown = "%s %s(%s)" % (c["tool"], c["text"], ", ".join(c["inputs"]))
        if point is not None:
            # The calculator prints the point back: a number like any other.
            # The point is known to every digit: six are owed.
            verdict = number_verdict(point, mpf(float(c["inputs"][0])), 0)
            verdict = "RIGHT" if verdict == "RIGHT" else "WRONG"
            counts.setdefault("value-point", dict.fromkeys(kinds, 0))[verdict] += 1
            if verdict == "WRONG":
                wrong.append("  %s: printed the point as %s" % (shown, point))
        truth = truth_of(c)
        # The answer a right program would print must pass, or the sweep itself is at fault.
        if judge(right_answer(truth), truth)[0] not in ("RIGHT", "REFUSED-TRUE"):
            faults.append("  %s: a right answer %s fails" % (shown, right_answer(truth)))
        verdict, detail = judge(answer, truth)
        fam = counts.setdefault(c["family"], dict.fromkeys(kinds, 0))
        fam[verdict] += 1
        if truth.value is not None:
            expected = mpmath.nstr(truth.value, 12) + (
                " +- " + mpmath.nstr(truth.err, 2) if truth.err else "")
        else:
            expected = " or ".join(truth.messages)
        if verdict in ("WRONG", "REFUSED-FALSE"):
            wrong.append("  %s: printed %s, truth %s%s" % (
                shown, answer, expected, "" if detail in ("", answer) else " (%s)" % detail))
        elif verdict == "UNDECIDED":
            undecided.append("  %s: printed %s, truth %s" % (shown, answer, expected))
        elif verdict == "RIGHT-SHORT":
            short.append("  %s: printed %s, truth %s" % (shown, answer, expected))

    row_format = "%-18s %6s %6s %6s %13s %14s %10s"
    print(row_format % ("family", "right", "fewer", "wrong", "refused-true", "refused-false",
                        "undecided"))
    total = dict.fromkeys(kinds, 0)
    for name in sorted(counts):
        row = counts[name]
        for k in kinds:
            total[k] += row[k]
        print(row_format % (name, *[row[k] for k in kinds]))
    print(row_format % ("total", *[total[k] for k in kinds]))
    print("(fewer: right to the fewer than six digits printed)")
    print("%d cases, program %.1f s, all %.1f s" % (len(cases), program_time,
                                                    time.time() - started))
    if wrong:
        print("\nWRONG (printed vs truth):")
        print("\n".join(wrong))
    if undecided:
        print("\nUNDECIDED (the truth's interval straddles the printed rounding):")
        print("\n".join(undecided))
    if short:
        print("\nRIGHT TO FEWER THAN SIX DIGITS:")
        print("\n".join(short))
    if faults:
        print("\nTHE SWEEP IS AT FAULT: answers a right program would print are judged wrong:")
        print("\n".join(faults))
        return 2
    failed = total["WRONG"] + total["REFUSED-FALSE"] + (total["RIGHT-SHORT"] if args.strict else 0)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
