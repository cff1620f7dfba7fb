// Numerical derivative: one-sided difference quotients refined tenfold until two successive
// ones agree, then the mean of the right-hand and the left-hand result.
#include "derivative.h"

#include <cmath>

#include "console.h"
#include "evaluator.h"
#include "widgets.h"

namespace {

bool lastFailed = false;

// Whether a value of the function can be used; when not, reports why (at most once per call,
// since the caller stops at the first unusable value).
bool usable(double value) {
    switch (checkvalue(value, valfFailed())) {
        case 0: return true;
        case 1: errorBox("PLEASE CHECK THE POINT AND GIVE A PROPER ONE !!!"); return false;
        default:
            consoleLine("INVALID SYNTAX !!!");
            consoleEndLines(1);
            return false;
    }
}

// The accepted quotient on one side (side = +1 right, -1 left) of x, where the function is
// u; false once a value at a shifted point cannot be used.
bool sideQuotient(double x, double u, double side, double& accepted) {
    const double delta = 0.0001;
    double der1 = 0;
    for (double hd = 1;; hd /= 10) {
        double xd = x + side * hd;
        const double v = valf(xd);
        if (!usable(v)) return false;
        const double der2 = side * (v - u) / hd;
        // A difference that is not a number ends the side too; a step of 0 ends it at the
        // latest, so the loop always ends.
        if (hd != 1 && (!(std::fabs(der1 - der2) > delta) || hd == 0)) {
            accepted = der2;
            return true;
        }
        der1 = der2;
    }
}

}  // namespace

double derivative(double x) {
    lastFailed = true;
    const double u = valf(x);
    if (!usable(u)) return kSentinel;
    double derr = 0;
    double derl = 0;
    if (!sideQuotient(x, u, 1.0, derr)) return kSentinel;
    if (!sideQuotient(x, u, -1.0, derl)) return kSentinel;
    lastFailed = false;
    return (derr + derl) / 2;
}

bool derivativeFailed() { return lastFailed; }
