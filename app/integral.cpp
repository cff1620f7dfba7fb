// The integral as a Riemann sum whose samples stay within [a, b].
#include "integral.h"

#include <algorithm>
#include <cmath>

IntegralSum::IntegralSum(double a, double b) : a_(a), b_(b), m_((b - a) / 1000000.0) {}

double IntegralSum::point(long long k) const {
    // From the counter, so that no step error accumulates.
    return std::min(a_ + static_cast<double>(k) * m_, b_);
}

Result IntegralSum::result() const {
    if (!std::isfinite(sumi_)) return {sumi_, Failure::domain};
    return {sumi_, Failure::none};
}

Result integral(const TypedFunction& f, double a, double b, WorkerPool& pool) {
    IntegralSum sum(a, b);
    const Failure failure = sampleInOrder(
        pool, f, IntegralSum::kSamples, [&](long long k) { return sum.point(k); },
        [&](long long, double v) { sum.add(v); }, Failure::domain);
    if (failure != Failure::none) return {0, failure};
    return sum.result();
}
