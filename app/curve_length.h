// The length of the curve y = f(x) over [a, b]: the sum of the 1,000,000 chords between the
// even points of [a, b].
#pragma once

#include "numerics.h"

// The sum in the making: the values at point(0), point(1), ... added in order, each after the
// first closing the chord from the one before it, together with what it takes to bound its
// error.
class ChordSum : public EvenPoints {
public:
    using EvenPoints::EvenPoints;

    // Adds the value of the next point, whose error is at most error; low, where the value
    // was evaluated in wider precision, is what rounding it to a double left.
    void add(double value, double error, double low = 0);
    // The length with the bound of its error: the sum of chords one step wide as it was
    // rounded, where that is right to its six digits; else the compensated sum of the chords
    // between the points as they are (where the points lie closer than a double can tell apart
    // they differ from the step). Failure::tooLarge for a length beyond the largest double.
    Result result() const;

private:
    long long next_ = 0;  // the point the next value belongs to
    double length_ = 0;
    double down_ = 0;       // the value at the chord's left end
    double downError_ = 0;  // and its error
    double downLow_ = 0;    // and its rest
    double compensated_ = 0, lost_ = 0;
    double magnitude_ = 0;  // of the chords
    double chordError_ = 0;
};

// The length of the curve of f over [a, b]: Failure::unreadable or Failure::domain at the
// first point that cannot be used, Failure::tooLarge for a value or a length beyond the
// largest double.
Result curveLength(const TypedFunction& f, double a, double b,
                   WorkerPool& pool = WorkerPool::shared());
