// What the numerical routines share: the function they evaluate, and a value or the reason
// there is none. They write nothing and show nothing; the dialogue reports a failure.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "evaluator.h"
#include "worker_pool.h"

// Why a routine gives no value.
enum class Failure {
    none,
    unreadable,  // the function text cannot be read
    point,       // the function cannot be differentiated (or evaluated) at the point
    domain,      // a sample is not a finite number
    tooLarge,    // every sample is finite, but the sum lies beyond the largest double
    unknown,     // rounding leaves not one digit of the result known
};

// A value with a bound on its error, or the failure that left none (value is then
// meaningless).
struct Result {
    double value = 0;
    Failure failure = Failure::none;
    double error = 0;  // |value - the true value| is at most this much

    bool ok() const { return failure == Failure::none; }
};

// A function of x as the numerics evaluate it. Calls with the same x give the same value, so
// samples may be evaluated in any order, or again.
class FunctionOfX {
public:
    // The value at x; unreadable is set when the function's text cannot be read, the value
    // being the evaluator's sentinel then.
    virtual double at(double x, bool& unreadable) const = 0;
    // The same value, and in error a bound on how far it is from the function's true value
    // at x. Unless told otherwise, a value is taken as right to its last bit but one.
    virtual double at(double x, bool& unreadable, double& error) const {
        const double v = at(x, unreadable);
        error = std::fabs(v) * 0x1p-52;
        return v;
    }

protected:
    ~FunctionOfX() = default;
};

// The function the user typed: the text in fun when it is made, compiled once. It reads no
// global afterwards, so the worker pool's threads may evaluate it at the same time.
class TypedFunction final : public FunctionOfX {
public:
    double at(double x, bool& unreadable) const override;
    double at(double x, bool& unreadable, double& error) const override;
    bool unreadable() const { return program_.failed(); }
    const FunctionProgram& program() const { return program_; }
    // The values at x[0 .. count) into y (which may be x), a block of points at a time.
    void values(const double* x, double* y, std::size_t count) const {
        program_.values(x, y, count);
    }
    // The same with the bound of each value's error into error.
    void values(const double* x, double* y, double* error, std::size_t count) const {
        program_.values(x, y, error, count);
    }

private:
    FunctionProgram program_;
};

// The failure a value of f stands for: unreadable text, notFinite for a NaN or an infinity,
// none for a usable value.
Failure classify(double value, bool unreadable, Failure notFinite);

// The value of f at x with its error bound and its classification: a sample that is not
// finite is notFinite.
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

// A value of the function with the bound of its error. A value that is not finite in doubles
// has been evaluated again in wider precision: it stays infinite with a finite error where the
// function's true value is finite but beyond the largest double, and has an infinite error
// where it truly is not a number or infinite.
struct Sample {
    double value;
    double error;
    // Where the value was evaluated in wider precision, what rounding it to a double left
    // (value + low is that wider value within error); 0 otherwise.
    double low = 0;

    // What the sample stands for: notFinite for a value that truly is not finite.
    Failure failure(Failure notFinite) const {
        if (std::isfinite(value)) return Failure::none;
        return std::isfinite(error) ? Failure::tooLarge : notFinite;
    }
};

// The value of the function at x where doubles gave value, which is not finite: the value in
// wider precision where that is a double, with its error bound; else as Sample says.
Sample sampleBeyondDoubles(const TypedFunction& f, double x, double value);
// The value of the function at x in wider precision, where doubles gave value with error: as
// a double and the rest, with a bound far below a unit of the double; as it was where the
// wider precision bounds it no better.
Sample sampleInWide(const TypedFunction& f, double x, double value, double error);
// Readies sampleInWide for other threads; call it on the thread that starts them.
void prepareSampleInWide();

// How the values are taken: in doubles, or, where a double's error is not 0, again in wider
// precision (some hundred times slower).
enum class Precision { doubles, wide };

// Whether the pool's threads take values in wider precision. Not with mingw-w64: its worker
// threads gave wrong wider values (sin(x)^2+cos(x)^2-1 over [0, 10] summed to 1e-5, a
// different sum each run) even with Boost's constants filled beforehand; there the calling
// thread takes them.
#ifdef _WIN32
constexpr bool kWideOnWorkers = false;
#else
constexpr bool kWideOnWorkers = true;
#endif

// The values of f at point(k) for k = 0, 1, ..., count - 1, with their error bounds, handed to
// use(k, value, error) in that order on the calling thread while the pool's threads compute
// the next ones, a block of points at a time. Stops at the first value that cannot be used
// and gives its failure (notFinite for a value that is not a number or infinite,
// Failure::tooLarge for one beyond the largest double); the values after it are not handed
// over. point(k) runs on any thread. use(k, sample) may also take the Sample whole.
template <typename Point, typename Use>
Failure sampleInOrder(WorkerPool& pool, const TypedFunction& f, long long count, Point point,
                      Use use, Failure notFinite, Precision precision = Precision::doubles) {
    // A text that cannot be read fails at its first sample, as at every one.
    if (f.unreadable()) return Failure::unreadable;
    if (precision == Precision::wide) prepareSampleInWide();
    const bool wideOnWorkers = precision == Precision::wide && kWideOnWorkers;
    const bool wideHere = precision == Precision::wide && !kWideOnWorkers;
    long long next = 0;
    Sample taken{};
    return useInOrderUntilFailure<Sample>(
        pool, count, kSampleChunk,
        [&](std::size_t first, std::size_t size, Sample* out) {
            // Each thread's own storage, made once: no allocation per chunk.
            thread_local std::vector<double> y(kSampleChunk), e(kSampleChunk);
            for (std::size_t j = 0; j < size; ++j) y[j] = point(static_cast<long long>(first + j));
            f.values(y.data(), y.data(), e.data(), size);
            for (std::size_t j = 0; j < size; ++j) {
                if (wideOnWorkers && std::isfinite(y[j]) && e[j] > 0) {
                    out[j] = sampleInWide(f, point(static_cast<long long>(first + j)), y[j], e[j]);
                } else {
                    out[j] = Sample{y[j], e[j]};
                }
            }
        },
        [&](const Sample& s) {
            const long long k = next++;
            if (!std::isfinite(s.value)) {
                // A value that is not finite ends the pass: taken again here, once.
                taken = sampleBeyondDoubles(f, point(k), s.value);
            } else if (wideHere && s.error > 0) {
                taken = sampleInWide(f, point(k), s.value, s.error);
            } else {
                taken = s;
            }
            return taken.failure(notFinite);
        },
        [&](long long k, const Sample&) {
            if constexpr (std::is_invocable_v<Use&, long long, const Sample&>) {
                use(k, taken);
            } else {
                use(k, taken.value, taken.error);
            }
        });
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

// Adds the values of f at every point of sum (an EvenPoints with add and result) in order; the
// first point that cannot be used gives its failure. The values are computed in blocks on the
// pool's threads, ahead of the sum.
template <class Sum>
Result sumOverPoints(const TypedFunction& f, Sum& sum, WorkerPool& pool,
                     Precision precision = Precision::doubles) {
    const Failure failure = sampleInOrder(
        pool, f, EvenPoints::kCount, [&sum](long long k) { return sum.point(k); },
        [&sum](long long, const Sample& s) { sum.add(s.value, s.error, s.low); }, Failure::domain,
        precision);
    if (failure != Failure::none) return {0, failure};
    return sum.result();
}
