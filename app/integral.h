// The definite integral over [a, b]: the sum of the function's values at the 1,000,001 even
// points of [a, b], each weighted by the full step (b - a) / 1,000,000.
#pragma once

#include "numerics.h"

// The sum in the making: the values at point(0), point(1), ... added in order, as the sum is
// rounded at every addition.
class IntegralSum : public EvenPoints {
public:
    using EvenPoints::EvenPoints;

    void add(double value) { sumi_ = sumi_ + value * step(); }
    // The integral, or Failure::domain.
    Result result() const { return finiteSum(sumi_); }

private:
    double sumi_ = 0;
};

// The integral of f over [a, b]: Failure::unreadable or Failure::domain at the first sample
// that cannot be used, or for a sum that is not finite.
Result integral(const TypedFunction& f, double a, double b,
                WorkerPool& pool = WorkerPool::shared());
