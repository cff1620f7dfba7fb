// The plotter's first pass over its samples.
#include "plot_samples.h"

#include <algorithm>
#include <new>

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

Failure samplePlot(PlotSamples& p, std::size_t keep, WorkerPool& pool) {
    p.kept.clear();
    keep = std::min(keep, static_cast<std::size_t>(p.count));
    try {
        p.kept.reserve(keep);
    } catch (const std::bad_alloc&) {
        keep = 0;  // every sample is evaluated again while drawn
    }
    p.function = std::make_shared<const TypedFunction>();
    p.pool = &pool;
    const Failure failure = p.evaluate(0, [&](int k, double y) { p.add(k, y, keep); });
    if (failure != Failure::none) return failure;
    p.rangey = p.ymax - p.ymin;
    return Failure::none;
}
