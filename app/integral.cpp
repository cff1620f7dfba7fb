// The integral as a Riemann sum whose samples stay within [a, b].
#include "integral.h"

#include <cfloat>

namespace {

// The result is printed to six significant digits: it must be right to half a unit of the
// sixth, relative to the value, however its leading digit falls.
constexpr double kPrintedDigits = 5e-7;

}  // namespace

Result IntegralSum::result() const {
    const Result sum = finiteSum(sumi_);
    if (!sum.ok()) return sum;
    // What the additions rounded away, plus each term's own rounding (its value within a unit
    // in its last place, and the product by the step).
    const double noise = std::fabs(sumi_ - (compensated_ + lost_)) + 1.5 * DBL_EPSILON * magnitude_;
    if (noise > kPrintedDigits * std::fabs(sumi_)) return {sumi_, Failure::domain};
    return sum;
}

Result integral(const TypedFunction& f, double a, double b, WorkerPool& pool) {
    IntegralSum sum(a, b);
    return sumOverPoints(f, sum, pool);
}
