// The definite integral over [a, b]: the sum of the function's values at the 1,000,001 even
// points of [a, b], each weighted by the full step (b - a) / 1,000,000.
#pragma once

#include <cmath>

#include "numerics.h"

// The sum in the making: the values at point(0), point(1), ... added in order, as the sum is
// rounded at every addition, together with what it takes to bound its error.
class IntegralSum : public EvenPoints {
public:
    // Each term is a value times the step times scale, a power of 2 (the sum is scaled down
    // when it would overflow unscaled).
    IntegralSum(double a, double b, double scale = 1) : EvenPoints(a, b), weight_(step() * scale) {}

    // Adds the value of the next point, whose error is at most error; low, where the value
    // was evaluated in wider precision, is what rounding it to a double left.
    void add(double value, double error, double low = 0) {
        if (low != 0) addCompensated(low * weight_);
        const double term = value * weight_;
        sumi_ = sumi_ + term;
        addCompensated(term);
        termError_ += error;
    }
    // The integral with the bound of its error, scaled as the terms are: the sum as it was
    // rounded where that is right to its six digits, else the compensated sum.
    // Failure::tooLarge for a sum that is not finite.
    Result result() const;
    // Whether values known better than the samples' bounds say could show digits of the sum
    // that their errors hide: with no error in the values, at least one of its digits, not 0,
    // would be known.
    bool valuesHideDigits() const;

private:
    // The same terms added without losing what each addition rounds away (Neumaier).
    void addCompensated(double term) {
        const double t = compensated_ + term;
        lost_ += std::fabs(compensated_) >= std::fabs(term) ? (compensated_ - t) + term
                                                            : (term - t) + compensated_;
        compensated_ = t;
        magnitude_ += std::fabs(term);
    }

    double weight_;
    double sumi_ = 0;
    double compensated_ = 0, lost_ = 0;
    double magnitude_ = 0;  // of the terms
    double termError_ = 0;  // of the values
};

// The integral of f over [a, b]: Failure::unreadable at the first sample for a text that
// cannot be read, Failure::domain at the first sample that is not finite (not a number, or
// infinite where the function truly is), Failure::tooLarge where the integral, or a sample,
// lies beyond the largest double.
Result integral(const TypedFunction& f, double a, double b,
                WorkerPool& pool = WorkerPool::shared());
