// What the numerical routines share: the function they evaluate, and a value or the reason
// there is none. They write nothing and show nothing; the dialogue reports a failure.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "evaluator.h"
#include "worker_pool.h"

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

// The function the user typed: the text in fun when it is made, compiled once. It reads no
// global afterwards, so the worker pool's threads may evaluate it at the same time.
class TypedFunction final : public FunctionOfX {
public:
    double at(double x, bool& unreadable) const override;
    bool unreadable() const { return program_.failed(); }
    // The values at x[0 .. count) into y (which may be x), a block of points at a time.
    void values(const double* x, double* y, std::size_t count) const {
        program_.values(x, y, count);
    }

private:
    FunctionProgram program_;
};

// The failure a value of f stands for: unreadable text, notFinite for a NaN or an infinity,
// none for a usable value.
Failure classify(double value, bool unreadable, Failure notFinite);

// The value of f at x with its classification: a sample that is not finite is notFinite.
Result sampleAt(const FunctionOfX& f, double x, Failure notFinite);

// Items 0 .. count - 1 computed a chunk at a time by compute(first, size, out) on the pool's
// threads, and handed to use(k, value) in order on the calling thread. Stops at the first
// value for which failureOf gives a failure, and gives it; the values after it are not handed
// over.
template <typename Value, typename Compute, typename FailureOf, typename Use>
Failure useInOrderUntilFailure(WorkerPool& pool, long long count, std::size_t chunk,
                               Compute compute, FailureOf failureOf, Use use) {
    Failure failure = Failure::none;
    computeInOrder<Value>(pool, static_cast<std::size_t>(count), chunk, compute,
                          [&](std::size_t first, std::size_t size, const Value* values) {
                              for (std::size_t j = 0; j < size; ++j) {
                                  failure = failureOf(values[j]);
                                  if (failure != Failure::none) return false;
                                  use(static_cast<long long>(first + j), values[j]);
                              }
                              return true;
                          });
    return failure;
}

// Points evaluated together: enough work to outweigh handing a chunk between threads.
constexpr std::size_t kSampleChunk = 4096;

// The values of f at point(k) for k = 0, 1, ..., count - 1, handed to use(k, value) in that
// order on the calling thread while the pool's threads compute the next ones, a block of
// points at a time. Stops at the first value that cannot be used and gives its failure
// (notFinite for a NaN or an infinity); the values after it are not handed over. point(k)
// runs on any thread.
template <typename Point, typename Use>
Failure sampleInOrder(WorkerPool& pool, const TypedFunction& f, long long count, Point point,
                      Use use, Failure notFinite) {
    // A text that cannot be read fails at its first sample, as at every one.
    if (f.unreadable()) return Failure::unreadable;
    return useInOrderUntilFailure<double>(
        pool, count, kSampleChunk,
        [&](std::size_t first, std::size_t size, double* out) {
            for (std::size_t j = 0; j < size; ++j)
                out[j] = point(static_cast<long long>(first + j));
            f.values(out, out, size);
        },
        [notFinite](double v) { return std::isfinite(v) ? Failure::none : notFinite; }, use);
}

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
// first point that cannot be used gives its failure. The values are computed in blocks on the
// pool's threads, ahead of the sum.
template <class Sum>
Result sumOverPoints(const TypedFunction& f, Sum& sum, WorkerPool& pool) {
    const Failure failure = sampleInOrder(
        pool, f, EvenPoints::kCount, [&sum](long long k) { return sum.point(k); },
        [&sum](long long, double v) { sum.add(v); }, Failure::domain);
    if (failure != Failure::none) return {0, failure};
    return sum.result();
}
