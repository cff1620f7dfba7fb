// The plot's samples: 100 per unit of x over [a, b], of the function or of its derivative,
// with their extremes. What the first pass finds here, the drawing phase draws.
#pragma once

#include <cstddef>
#include <vector>

#include "numerics.h"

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

    // Abscissa of sample k, from the counter each time so that no rounding accumulates.
    double X(int k) const { return a + 0.01 * k; }
    // The value plotted at an abscissa of the typed function, or why there is none: a
    // function value that is not finite is Failure::domain, a derivative that cannot be
    // computed Failure::point.
    Result evaluate(double x) const;
    // Takes the value y of sample k, in order k = 0, 1, ...: kept while fewer than keep are,
    // and weighed against the extremes.
    void add(int k, double y, std::size_t keep);
    // Value of sample k after a successful first pass: kept, or evaluated again.
    double Y(int k) const {
        return static_cast<std::size_t>(k) < kept.size() ? kept[static_cast<std::size_t>(k)]
                                                         : evaluate(X(k)).value;
    }
};

// The first pass: evaluates every sample of [a, b] (count and mode set) and adds it in order,
// keeping the first `keep` values. Stops at the first sample that cannot be used and gives
// its failure.
Failure samplePlot(PlotSamples& p, std::size_t keep = kKeptSamples);
