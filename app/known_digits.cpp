// Printing no digit the error bound does not support.
#include "known_digits.h"

#include <cmath>
#include <iomanip>
#include <sstream>

#include "console.h"
#include "precise_value.h"  // digitsKnown

namespace {

// Precision counts significant digits here, not decimals, since no fixed or scientific flag is
// set: 0.0012345 at 2 digits gives 0.0012.
std::string inDefaultFormat(double v, int digits) {
    std::ostringstream out;
    out << std::setprecision(digits) << v;
    return out.str();
}

}  // namespace

bool sixDigitsKnown(double value, double error) { return digitsKnown(value, error, 6); }

std::string knownDigits(double value, double error) {
    if (!std::isfinite(value)) return formatNumber(value);
    // Negated so that a NaN error, which fails every comparison, is turned away too.
    if (!(error >= 0) || !std::isfinite(error)) return {};
    if (std::fabs(value) <= error) return "0";
    // Tries the longest form first, so the first count that passes keeps the most digits.
    for (int digits = 6; digits >= 1; --digits) {
        if (digitsKnown(value, error, digits)) {
            return digits == 6 ? formatNumber(value) : inDefaultFormat(value, digits);
        }
    }
    return {};
}
