#!/usr/bin/env python3
"""Writes bounds_truths.inc: texts of the function language at points, with their exact values
computed by mpmath (the point being the double as it is, exactly), written with 64 significant
digits: at 100, 800 and 3000 digits until two agree on 70. Run it again (python3-mpmath from Debian) only to change the table:

    python3 tests/evaluator/bounds_truths.py > tests/evaluator/bounds_truths.inc

Each text is given as it is typed and as the same function in mpmath, grouped from the right
as the language groups it. Rows where the function is undefined or beyond a double are left
out.
"""
import mpmath as mp


TEXTS = [
    ("sin(x)", lambda x: mp.sin(x)),
    ("cos(x)", lambda x: mp.cos(x)),
    ("tan(x)", lambda x: mp.tan(x)),
    ("log(x)", lambda x: mp.log(x)),
    ("exp(x)", lambda x: mp.exp(x)),
    ("sec(x)", lambda x: 1 / mp.cos(x)),
    ("cot(x)", lambda x: 1 / mp.tan(x)),
    ("cosec(x)", lambda x: 1 / mp.sin(x)),
    ("sqrt(x)", lambda x: mp.sqrt(x)),
    ("sinh(x)", lambda x: mp.sinh(x)),
    ("cosh(x)", lambda x: mp.cosh(x)),
    ("tanh(x)", lambda x: mp.tanh(x)),
    ("abs(x)", lambda x: abs(x)),
    ("asin(x)", lambda x: mp.asin(x)),
    ("acos(x)", lambda x: mp.acos(x)),
    ("atan(x)", lambda x: mp.atan(x)),
    # cancelling texts
    ("sinh(x)-x", lambda x: mp.sinh(x) - x),
    ("exp(x)-1", lambda x: mp.exp(x) - 1),
    ("1-cos(x)", lambda x: 1 - mp.cos(x)),
    ("tan(x)-sin(x)", lambda x: mp.tan(x) - mp.sin(x)),
    ("sqrt(1+x)-1", lambda x: mp.sqrt(1 + x) - 1),
    ("log(1+x)", lambda x: mp.log(1 + x)),
    # sin^2 + (cos^2 - 1): zero
    ("sin(x)^2+cos(x)^2-1", lambda x: mp.sin(x) ** 2 + (mp.cos(x) ** 2 - 1)),
    ("cosh(x)^2-sinh(x)^2", lambda x: mp.cosh(x) ** 2 - mp.sinh(x) ** 2),
    ("exp(x)*exp(0-x)", lambda x: mp.exp(x) * mp.exp(0 - x)),
    ("x-sin(x)", lambda x: x - mp.sin(x)),
    # compositions, powers, divisions
    ("x^3-x^2", lambda x: x ** 3 - x ** 2),
    ("x^9*x^9+1", lambda x: x ** 9 * (x ** 9 + 1)),
    ("1/x/3", lambda x: 1 / (x / 3)),
    ("sqrt(1+x*x)", lambda x: mp.sqrt(1 + x * x)),
    # (the sine of exp(x) beyond a double would take mpmath forever)
    ("sin(exp(x))", lambda x: mp.sin(mp.exp(x)) if x < 710 else mp.inf),
    ("exp(sin(x))*cos(x)", lambda x: mp.exp(mp.sin(x)) * mp.cos(x)),
    ("log(abs(x)+1)/x", lambda x: mp.log(abs(x) + 1) / x),
    ("atan(x)+atan(1/x)", lambda x: mp.atan(x) + mp.atan(1 / x)),
    ("asin(sin(x))", lambda x: mp.asin(mp.sin(x))),
    ("acos(1/cosh(x))", lambda x: mp.acos(1 / mp.cosh(x))),
    ("tan(x/2)", lambda x: mp.tan(x / 2)),
    ("cosec(x*x)-sec(x)", lambda x: 1 / mp.sin(x * x) - 1 / mp.cos(x)),
    ("cot(tanh(x)^3)/x", lambda x: (1 / mp.tan(mp.tanh(x) ** 3)) / x),
    ("sqrt(sin(x)^2)", lambda x: mp.sqrt(mp.sin(x) ** 2)),
]

POINTS = []
for m in ["1e-12", "1e-8", "1e-3", "0.5", "1", "3", "10", "1e3", "1e6", "1e12"]:
    POINTS += [m, "-" + m]
POINTS += ["0", "1.5707963267948966", "3.141592653589793", "0.9999999", "-0.9999999",
           "1e22", "1e100", "1e300", "700", "-700", "20"]


def exact(text):
    return mp.mpf(float(text))  # the double, exactly


def value(f, p, dps):
    with mp.workdps(dps):
        try:
            v = f(exact(p))
        except (ZeroDivisionError, ValueError):
            return None
        if isinstance(v, mp.mpc) or not mp.isfinite(v):
            return None
        return +v


def truth(f, p):
    """The value, to 64 digits, from two precisions that agree on them (0 for a value that
    vanishes at both); None where undefined or where no two precisions agree."""
    last, lastDps = value(f, p, 100), 100
    for dps in (800, 3000):
        v = value(f, p, dps)
        if v is None or last is None:
            return None
        if abs(v - last) <= abs(v) * mp.mpf(10) ** -70:
            return v
        # A value that shrinks with the precision is the rounding of a zero.
        if abs(v) < mp.mpf(10) ** (10 - dps) and abs(last) < mp.mpf(10) ** (10 - lastDps):
            return mp.mpf(0)
        last, lastDps = v, dps
    return None


def main():
    print("// Written by bounds_truths.py (mpmath): text, point, exact value to 64 digits.")
    count = 0
    for text, f in TEXTS:
        for p in POINTS:
            v = truth(f, p)
            if v is None or abs(v) > mp.mpf("1.7e308"):
                continue
            print('{"%s", %s, "%s"},' % (text, p, mp.nstr(v, 64, min_fixed=1, max_fixed=0)))
            count += 1
    print("// %d rows" % count)


main()
