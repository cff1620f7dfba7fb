// The plot's samples: 100 per unit of x over [a, b], of the function or of its derivative,
// with their extremes. What the first pass finds here, the drawing phase draws.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "derivative.h"
#include "numerics.h"
#include "worker_pool.h"

// What the plot shows: the function, or its numerical derivative.
enum class PlotMode { function, derivative };

// Longest interval b - a the plotter accepts: 10,000,001 samples.
constexpr long long kMaxPlotUnits = 100000;
// Sample values the first pass keeps for the drawing pass: 32 MB, which leaves the widest
// plot near 48 MB in all. The later samples of a wider interval are evaluated again while
// they are drawn, which gives the same values (the evaluator and the derivative are
// deterministic), so memory stays flat whatever the interval.
constexpr std::size_t kKeptSamples = 4000000;

// The samples of one plot. After a successful first pass every sample is finite; a < b.
struct PlotSamples {
    int a = 0;
    int b = 1;
    int count = 0;  // N = 100 (b - a) + 1
    PlotMode mode = PlotMode::function;
    // Y of the first kept.size() samples.
    std::vector<double> kept;
    double ymax = 0;
    double ymin = 0;
    double xmax = 0;
    double xmin = 0;
    int maxindex = 0;
    int minindex = 0;
    double rangey = 0;
    // The error bounds of the values at the extremes.
    double maxerror = 0;
    double minerror = 0;
    // Every sample equals the others within their error bounds: the curve is drawn as that of
    // a constant function, of the value ymax (= ymin; 0 where the value is within its error
    // of 0).
    bool constant = false;
    // The legend's ordinates: the extremes with the digits that are known of them.
    std::string ymaxText;
    std::string yminText;

    // The typed function as the first pass found it, and the threads that evaluate it, for
    // the samples evaluated again.
    std::shared_ptr<const TypedFunction> function;
    WorkerPool* pool = nullptr;

    // Abscissa of sample k, from the counter each time so that no rounding accumulates.
    double X(int k) const { return a + 0.01 * k; }
    // Takes the value y of sample k, with its error bound, in order k = 0, 1, ...: kept while
    // fewer than keep are, and weighed against the extremes.
    void add(int k, double y, double error, std::size_t keep);
    // The values of samples from, from + 1, ..., count - 1, handed to use(k, y, error) in order
    // on the calling thread while the pool's threads compute the next ones. Stops at the first
    // that cannot be plotted and gives why: a function value that is not finite is
    // Failure::domain, a derivative that cannot be computed Failure::point.
    template <typename Use>
    Failure evaluate(int from, Use use) const;
    // After a successful first pass, the value of every sample handed to use(k, y) in order:
    // kept, or evaluated again; the constant for a curve drawn as a constant.
    template <typename Use>
    void forEachY(Use use) const;
    // After the first pass: the curve drawn as a constant where it is flat within its values'
    // bounds, the range, and the legend's numbers.
    void settle();

private:
    double last_ = 0;  // the last sample's value and error
    double lastError_ = 0;
};

// The first pass: evaluates every sample of [a, b] (count and mode set) and adds it in order,
// keeping the first `keep` values. Stops at the first sample that cannot be used and gives
// its failure.
Failure samplePlot(PlotSamples& p, std::size_t keep = kKeptSamples,
                   WorkerPool& pool = WorkerPool::shared());

// Derivatives computed together: each takes a dozen evaluations or more.
constexpr std::size_t kDerivativeChunk = 1024;

template <typename Use>
Failure PlotSamples::evaluate(int from, Use use) const {
    const TypedFunction& f = *function;
    const long long samples = count - from;
    const auto x = [this, from](long long k) { return X(from + static_cast<int>(k)); };
    const auto sample = [from, &use](long long k, double y, double error) {
        use(from + static_cast<int>(k), y, error);
    };
    if (mode == PlotMode::function) {
        return sampleInOrder(*pool, f, samples, x, sample, Failure::domain);
    }
    return useInOrderUntilFailure<Result>(
        *pool, samples, kDerivativeChunk,
        [&](std::size_t first, std::size_t size, Result* out) {
            for (std::size_t j = 0; j < size; ++j)
                out[j] = derivativeAt(f, x(static_cast<long long>(first + j)));
        },
        [](const Result& d) { return d.failure; },
        [&sample](long long k, const Result& d) { sample(k, d.value, d.error); });
}

template <typename Use>
void PlotSamples::forEachY(Use use) const {
    if (constant) {
        for (int k = 0; k < count; ++k) use(k, ymax);
        return;
    }
    for (std::size_t k = 0; k < kept.size(); ++k) use(static_cast<int>(k), kept[k]);
    evaluate(static_cast<int>(kept.size()), [&use](int k, double y, double) { use(k, y); });
}
