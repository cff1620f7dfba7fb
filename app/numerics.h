// What the numerical routines share: the function they evaluate, and a value or the reason
// there is none. They write nothing and show nothing; the dialogue reports a failure.
#pragma once

#include <algorithm>

// Why a routine gives no value.
enum class Failure {
    none,
    unreadable,  // the function text cannot be read
    point,       // the function cannot be differentiated (or evaluated) at the point
    domain,      // a sample, or the sum of the samples, is not a finite number
};

// A value, or the failure that left none (value is then meaningless).
struct Result {
    double value = 0;
    Failure failure = Failure::none;

    bool ok() const { return failure == Failure::none; }
};

// A function of x as the numerics evaluate it. Calls with the same x give the same value, so
// samples may be evaluated in any order, or again.
class FunctionOfX {
public:
    // The value at x; unreadable is set when the function's text cannot be read, the value
    // being the evaluator's sentinel then.
    virtual double at(double x, bool& unreadable) const = 0;

protected:
    ~FunctionOfX() = default;
};

// The function the user typed: the text in fun, through valf.
class TypedFunction final : public FunctionOfX {
public:
    double at(double x, bool& unreadable) const override;
};

// The failure a value of f stands for: unreadable text, notFinite for a NaN or an infinity,
// none for a usable value.
Failure classify(double value, bool unreadable, Failure notFinite);

// The value of f at x with its classification: a sample that is not finite is notFinite.
Result sampleAt(const FunctionOfX& f, double x, Failure notFinite);

// The 1,000,001 equally spaced points of [a, b] (a < b, both finite) that the integral and
// the curve length sample: a + k (b - a) / 1e6 for k = 0 ... 1e6, both ends included, each
// from its k so that no step error accumulates, and never beyond b (rounding can put the last
// one past it, outside the function's domain).
class EvenPoints {
public:
    static constexpr long long kCount = 1000001;

    EvenPoints(double a, double b) : a_(a), b_(b), step_((b - a) / 1000000.0) {}

    double point(long long k) const { return std::min(a_ + static_cast<double>(k) * step_, b_); }
    double step() const { return step_; }

private:
    double a_, b_, step_;
};

// A sum of samples: Failure::domain once it has overflowed or become NaN.
Result finiteSum(double sum);

// Adds the values of f at every point of sum (an EvenPoints with add and result) in order; the
// first point that cannot be used gives its failure. The points' values can as well be
// evaluated in any order, in blocks or on other threads, and added in order.
template <class Sum>
Result sumOverPoints(const FunctionOfX& f, Sum& sum) {
    for (long long k = 0; k < EvenPoints::kCount; ++k) {
        const Result v = sampleAt(f, sum.point(k), Failure::domain);
        if (!v.ok()) return v;
        sum.add(v.value);
    }
    return sum.result();
}
