// Numerical derivative: one-sided difference quotients refined tenfold until two successive
// ones agree, then the mean of the right-hand and the left-hand result. Where the values are
// so large that rounding keeps successive quotients further apart than the tolerance, the
// step shrinks until x + step equals x; a quotient over such a step says nothing (it is 0
// whatever the function), so a side that gets there takes the quotient that agreed best with
// its predecessor relative to its size, or reports the point.
#include "derivative.h"

#include <cmath>
#include <limits>

#include "console.h"
#include "evaluator.h"
#include "widgets.h"

namespace {

const char* const kPointMessage = "PLEASE CHECK THE POINT AND GIVE A PROPER ONE !!!";

// Two successive quotients agree when they differ by at most this much; a side whose step
// vanished takes its best agreement when that is at most this much times the quotient.
constexpr double delta = 0.0001;

bool lastFailed = false;

// Whether a value of the function can be used; when not, reports why (at most once per call,
// since the caller stops at the first unusable value).
bool usable(double value) {
    switch (checkvalue(value, valfFailed())) {
        case 0: return true;
        case 1: errorBox(kPointMessage); return false;
        default:
            consoleLine("INVALID SYNTAX !!!");
            consoleEndLines(1);
            return false;
    }
}

// The accepted quotient on one side (side = +1 right, -1 left) of x, where the function is
// u; false once the side failed (and was reported).
bool sideQuotient(double x, double u, double side, double& accepted) {
    double der1 = 0;
    // The quotient that agreed best with its predecessor, and that agreement relative to it.
    double best = 0;
    double bestAgreement = std::numeric_limits<double>::infinity();
    for (double hd = 1;; hd /= 10) {
        double xd = x + side * hd;
        if (xd == x || hd == 0) {
            // The step vanished before two quotients agreed.
            if (bestAgreement <= delta) {
                accepted = best;
                return true;
            }
            errorBox(kPointMessage);
            return false;
        }
        const double v = valf(xd);
        if (!usable(v)) return false;
        const double der2 = side * (v - u) / hd;
        if (hd != 1) {
            const double difference = std::fabs(der1 - der2);
            // A difference that is not a number ends the side too.
            if (!(difference > delta)) {
                accepted = der2;
                return true;
            }
            const double agreement = difference / std::fabs(der2);
            if (agreement < bestAgreement) {
                best = der2;
                bestAgreement = agreement;
            }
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
