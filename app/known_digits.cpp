// Printing no digit the error bound does not support.
#include "known_digits.h"

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "console.h"

namespace {

// The value with `digits` significant digits in scientific form: two values round alike to
// that many digits exactly when these texts are equal.
std::string rounded(double v, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, v);
    return text;
}

// Whether every value within error of value rounds to the same `digits` significant digits.
// The ends are widened by their own rounding, so an end that sits on a rounding boundary
// counts as crossing it.
bool digitsKnown(double value, double error, int digits) {
    if (!(error >= 0) || !std::isfinite(error) || !std::isfinite(value)) return false;
    const double slack = error + std::fabs(value) * 0x1p-51;
    const std::string low = rounded(value - slack, digits);
    return low == rounded(value + slack, digits) && low == rounded(value, digits);
}

std::string inDefaultFormat(double v, int digits) {
    std::ostringstream out;
    out << std::setprecision(digits) << v;
    return out.str();
}

}  // namespace

bool sixDigitsKnown(double value, double error) { return digitsKnown(value, error, 6); }

std::string knownDigits(double value, double error) {
    if (!std::isfinite(value)) return formatNumber(value);
    if (!(error >= 0) || !std::isfinite(error)) return {};
    if (std::fabs(value) <= error) return "0";
    for (int digits = 6; digits >= 1; --digits) {
        if (digitsKnown(value, error, digits)) {
            return digits == 6 ? formatNumber(value) : inDefaultFormat(value, digits);
        }
    }
    return {};
}
