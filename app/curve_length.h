// The length of the curve y = f(x) over [a, b]: the sum of 1,000,000 chords between equally
// spaced points, both ends included.
#pragma once

#include "numerics.h"

// The sum in the making: the caller evaluates the points (in any order, in blocks, on any
// thread) and adds their values in order, k = 0, 1, ..., kPoints - 1; each value after the
// first closes the chord from the one before it.
class ChordSum {
public:
    static constexpr long long kPoints = 1000001;

    // a < b, both finite.
    ChordSum(double a, double b);

    // Where point k lies: a + k (b - a) / 1e6, never beyond b.
    double point(long long k) const;
    // The value at the next point, in order.
    void add(double value);
    // The length, or Failure::domain when the sum overflowed.
    Result result() const;

private:
    double a_, b_, hl_;
    double length_ = 0;
    double down_ = 0;  // the value at the chord's left end
    bool first_ = true;
};

// The length of the curve of f over [a, b]: Failure::unreadable or Failure::domain at the
// first point that cannot be used.
Result curveLength(const TypedFunction& f, double a, double b,
                   WorkerPool& pool = WorkerPool::shared());
