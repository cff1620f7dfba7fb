// The integral as a Riemann sum whose samples stay within [a, b].
#include "integral.h"

#include <cfloat>
#include <string>

#include "known_digits.h"

namespace {

// Half a unit in the last place of a double, relative.
constexpr double kUnit = 0x1p-53;
// What the terms are scaled by when their sum overflows unscaled.
constexpr double kScaleDown = 0x1p-600;

}  // namespace

namespace {

// Each term's own rounding, and what the compensated sum can still be off by (at most twice a
// unit of it, and a vanishing part of the terms' size for a million of them).
double summingError(double compensated, double magnitude) {
    return (magnitude * kUnit + 2 * kUnit * std::fabs(compensated) + magnitude * 0x1p-80 +
            0x1p-1054) *
           (1 + 0x1p-40);
}

}  // namespace

bool IntegralSum::valuesHideDigits() const {
    const double compensated = compensated_ + lost_;
    const std::string digits = knownDigits(compensated, summingError(compensated, magnitude_));
    return !digits.empty() && digits != "0";
}

Result IntegralSum::result() const {
    const double compensated = compensated_ + lost_;
    if (!std::isfinite(sumi_) || !std::isfinite(compensated)) return {0, Failure::tooLarge};
    // The values' errors weighted by the step, and the summing's own.
    const double error =
        termError_ * std::fabs(weight_) * (1 + 0x1p-40) + summingError(compensated, magnitude_);
    const double rounded = std::fabs(sumi_ - compensated) + error;
    if (sixDigitsKnown(sumi_, rounded)) return {sumi_, Failure::none, rounded};
    // A sum that not one digit of is known, a ten-trillionth of its terms' size: the terms
    // cancel to nothing but the rounding of the points they are taken at, a sum of 0.
    if (knownDigits(compensated, error).empty() && std::fabs(compensated) <= 1e-13 * magnitude_) {
        return {0, Failure::none, error};
    }
    return {compensated, Failure::none, error};
}

Result integral(const TypedFunction& f, double a, double b, WorkerPool& pool) {
    IntegralSum sum(a, b);
    Result r = sumOverPoints(f, sum, pool);
    if (r.ok() && !sixDigitsKnown(r.value, r.error) && sum.valuesHideDigits()) {
        // The samples' rounding hides digits of the sum: every sample with an error taken
        // again in wider precision.
        IntegralSum again(a, b);
        const Result precise = sumOverPoints(f, again, pool, Precision::wide);
        if (precise.ok() && precise.error < r.error) r = precise;
    }
    if (r.failure != Failure::tooLarge) return r;
    // Terms or partial sums beyond a double: the sum again with every term scaled down, which
    // tells whether the integral itself is.
    IntegralSum scaled(a, b, kScaleDown);
    r = sumOverPoints(f, scaled, pool);
    if (!r.ok()) return r;
    const double value = r.value / kScaleDown;
    if (!std::isfinite(value)) return {0, Failure::tooLarge};
    return {value, Failure::none, r.error / kScaleDown};
}
