// The definite integral over [a, b]: the sum of the function's values at the 1,000,001 even
// points of [a, b], each weighted by the full step (b - a) / 1,000,000.
#pragma once

#include <cmath>

#include "numerics.h"

// The sum in the making: the values at point(0), point(1), ... added in order, as the sum is
// rounded at every addition.
class IntegralSum : public EvenPoints {
public:
    using EvenPoints::EvenPoints;

    void add(double value) {
        const double term = value * step();
        sumi_ = sumi_ + term;
        // The same terms added without losing what each addition rounds away (Neumaier), and
        // the size of the terms, for how far the printed sum can be from the sum of its terms.
        const double t = compensated_ + term;
        lost_ += std::fabs(compensated_) >= std::fabs(term) ? (compensated_ - t) + term
                                                            : (term - t) + compensated_;
        compensated_ = t;
        magnitude_ += std::fabs(term);
    }
    // The integral; Failure::domain for a sum that is not finite or whose printed digits would
    // be rounding noise (an odd function over an interval symmetric about 0, where the terms
    // cancel down to their last bits).
    Result result() const;

private:
    double sumi_ = 0;
    double compensated_ = 0, lost_ = 0;
    double magnitude_ = 0;
};

// The integral of f over [a, b]: Failure::unreadable or Failure::domain at the first sample
// that cannot be used, or for a sum that is not finite.
Result integral(const TypedFunction& f, double a, double b,
                WorkerPool& pool = WorkerPool::shared());
