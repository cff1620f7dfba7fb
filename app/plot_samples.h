// The plot's samples: 100 per unit of x over [a, b], of the function or of its derivative,
// evaluated once. What the drawing needs of them is kept as they pass: their extremes, and
// the curve's envelope in each pixel column.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "derivative.h"
#include "numerics.h"
#include "plot_layout.h"
#include "worker_pool.h"

// What the plot shows: the function, or its numerical derivative.
enum class PlotMode { function, derivative };

// Longest interval b - a the plotter accepts: 10,000,001 samples.
constexpr long long kMaxPlotUnits = 100000;

// A stretch of the curve, in drawing order. The segments joining successive samples either
// join two pixel columns, and are kept one by one, or lie in one column, where together
// they ink the column's run of pen centres from their highest end to their lowest: so a
// run keeps only its samples' lowest and highest value.
struct CurvePiece {
    static constexpr int kJoining = -1;
    int first = 0;  // the samples first .. last
    int last = 0;
    int column = kJoining;  // the pixel column of a run, or kJoining: the one segment first, last
    double y0 = 0;          // a run: its lowest value; a joining segment: the value at first
    double y1 = 0;          // a run: its highest value; a joining segment: the value at last
};

// The samples of one plot. After a successful pass every sample is finite; a < b.
struct PlotSamples {
    int a = 0;
    int b = 1;
    int count = 0;  // N = 100 (b - a) + 1
    PlotMode mode = PlotMode::function;
    double ymax = 0;
    double ymin = 0;
    double xmax = 0;
    double xmin = 0;
    int maxindex = 0;
    int minindex = 0;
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
    // The curve, sample 0 to count - 1.
    std::vector<CurvePiece> curve;

    // The typed function as the pass found it, and the threads that evaluate it: for the
    // legend's numbers, and for the rare run drawn segment by segment.
    std::shared_ptr<const TypedFunction> function;
    WorkerPool* pool = nullptr;

    // Abscissa of sample k, from the counter each time so that no rounding accumulates.
    double X(int k) const { return a + 0.01 * k; }
    // Takes the value y of sample k, with its error bound, in order k = 0, 1, ... (a and b
    // set): weighed against the extremes, and joined to the curve.
    void add(int k, double y, double error);
    // The values of samples from, from + 1, ..., to - 1, handed to use(k, y, error) in order
    // on the calling thread while the pool's threads compute the next ones. Stops at the first
    // that cannot be plotted and gives why: a function value that is not finite is
    // Failure::domain, a derivative that cannot be computed Failure::point.
    template <typename Use>
    Failure evaluate(int from, int to, Use use) const;
    // After the pass: the curve drawn as a constant where it is flat within its values'
    // bounds, and the legend's numbers.
    void settle();

private:
    void join(int k, double y, double x);

    PlotScale across_;  // the x of the window's mapping, from a and b alone
    double lastX_ = 0;  // the last sample's screen x, value and error
    double last_ = 0;
    double lastError_ = 0;
};

// The one pass: evaluates every sample of [a, b] (count and mode set) and adds it in order.
// Stops at the first sample that cannot be used and gives its failure.
Failure samplePlot(PlotSamples& p, WorkerPool& pool = WorkerPool::shared());

// Derivatives computed together: each takes a dozen evaluations or more, some shared with
// the points beside it.
constexpr std::size_t kDerivativeChunk = 4096;

template <typename Use>
Failure PlotSamples::evaluate(int from, int to, Use use) const {
    const TypedFunction& f = *function;
    const long long samples = to - from;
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
            thread_local std::vector<double> at(kDerivativeChunk);
            for (std::size_t j = 0; j < size; ++j) at[j] = x(static_cast<long long>(first + j));
            derivativesAt(f, at.data(), out, size);
        },
        [](const Result& d) { return d.failure; },
        [&sample](long long k, const Result& d) { sample(k, d.value, d.error); });
}
