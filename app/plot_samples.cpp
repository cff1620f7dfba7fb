// The plotter's first pass over its samples.
#include "plot_samples.h"

#include <algorithm>
#include <new>

#include "derivative.h"

Result PlotSamples::evaluate(double x) const {
    const TypedFunction f;
    if (mode == PlotMode::derivative) return derivativeAt(f, x);
    return sampleAt(f, x, Failure::domain);
}

void PlotSamples::add(int k, double y, std::size_t keep) {
    if (kept.size() < keep) kept.push_back(y);
    // Ties go right: among equal extremes the last sample wins.
    if (k == 0 || y >= ymax) {
        ymax = y;
        xmax = X(k);
        maxindex = k;
    }
    if (k == 0 || y <= ymin) {
        ymin = y;
        xmin = X(k);
        minindex = k;
    }
}

Failure samplePlot(PlotSamples& p, std::size_t keep) {
    p.kept.clear();
    keep = std::min(keep, static_cast<std::size_t>(p.count));
    try {
        p.kept.reserve(keep);
    } catch (const std::bad_alloc&) {
        keep = 0;  // every sample is evaluated again while drawn
    }
    for (int k = 0; k < p.count; ++k) {
        const Result y = p.evaluate(p.X(k));
        if (!y.ok()) return y.failure;
        p.add(k, y.value, keep);
    }
    p.rangey = p.ymax - p.ymin;
    return Failure::none;
}
