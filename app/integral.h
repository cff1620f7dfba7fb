// The definite integral over [a, b]: a sum of 1,000,001 equally spaced samples, both ends
// included, each weighted by the full step (b - a) / 1,000,000.
#pragma once

#include "numerics.h"

// The sum in the making: the caller evaluates the samples (in any order, in blocks, on any
// thread) and adds their values in order, k = 0, 1, ..., kSamples - 1, as the sum is rounded
// at every addition.
class IntegralSum {
public:
    static constexpr long long kSamples = 1000001;

    // a < b, both finite.
    IntegralSum(double a, double b);

    // Where sample k lies: a + k (b - a) / 1e6, never beyond b (rounding can put the last one
    // past it, outside the function's domain).
    double point(long long k) const;
    // The value of the next sample, in order.
    void add(double value) { sumi_ = sumi_ + value * m_; }
    // The integral, or Failure::domain when the sum overflowed or became NaN.
    Result result() const;

private:
    double a_, b_, m_;
    double sumi_ = 0;
};

// The integral of f over [a, b]: Failure::unreadable or Failure::domain at the first sample
// that cannot be used.
Result integral(const TypedFunction& f, double a, double b,
                WorkerPool& pool = WorkerPool::shared());
