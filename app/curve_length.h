// The length of the curve y = f(x) over [a, b]: the sum of the 1,000,000 chords between the
// even points of [a, b].
#pragma once

#include "numerics.h"

// The sum in the making: the values at point(0), point(1), ... added in order, each after the
// first closing the chord from the one before it.
class ChordSum : public EvenPoints {
public:
    using EvenPoints::EvenPoints;

    void add(double value);
    // The length, or Failure::domain.
    Result result() const { return finiteSum(length_); }

private:
    double length_ = 0;
    double down_ = 0;  // the value at the chord's left end
    bool first_ = true;
};

// The length of the curve of f over [a, b]: Failure::unreadable or Failure::domain at the
// first point that cannot be used, or for a length that is not finite.
Result curveLength(const TypedFunction& f, double a, double b,
                   WorkerPool& pool = WorkerPool::shared());
