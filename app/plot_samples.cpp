// The plotter's first pass over its samples.
#include "plot_samples.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "console.h"
#include "known_digits.h"
#include "precise_value.h"

void PlotSamples::add(int k, double y, double error, std::size_t keep) {
    if (kept.size() < keep) kept.push_back(y);
    // Ties go right: among equal extremes the last sample wins.
    if (k == 0 || y >= ymax) {
        ymax = y;
        xmax = X(k);
        maxindex = k;
        maxerror = error;
    }
    if (k == 0 || y <= ymin) {
        ymin = y;
        xmin = X(k);
        minindex = k;
        minerror = error;
    }
    last_ = y;
    lastError_ = error;
}

namespace {

// The legend's text for the value y at sample k, whose error is at most error: as it stands
// where its six digits are known, else the digits known of the value computed again.
std::string legendNumber(const PlotSamples& p, int k, double y, double error) {
    if (sixDigitsKnown(y, error)) return formatNumber(y);
    Result again;
    if (p.mode == PlotMode::function) {
        const Known v = knownValue(p.function->program(), p.X(k));
        again = {v.value, Failure::none, v.error};
    } else {
        again = printedDerivativeAt(*p.function, p.X(k));
    }
    const std::string digits = again.ok() ? knownDigits(again.value, again.error) : "";
    return digits.empty() ? "?" : digits;
}

}  // namespace

void PlotSamples::settle() {
    // A curve flat within the bounds of its values: no extreme, scale or marker may be chosen
    // by their rounding. Drawn as a constant function is, both extremes on the last sample.
    if (ymax - ymin <= maxerror + minerror) {
        constant = true;
        const double value = std::fabs(last_) <= lastError_ ? 0 : last_;
        ymax = ymin = value;
        maxerror = minerror = lastError_;
        xmax = xmin = X(count - 1);
        maxindex = minindex = count - 1;
        kept.clear();
    }
    rangey = ymax - ymin;
    ymaxText = legendNumber(*this, maxindex, ymax, maxerror);
    yminText = minindex == maxindex && ymin == ymax ? ymaxText
                                                    : legendNumber(*this, minindex, ymin, minerror);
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
    const Failure failure =
        p.evaluate(0, [&](int k, double y, double error) { p.add(k, y, error, keep); });
    if (failure != Failure::none) return failure;
    p.settle();
    return Failure::none;
}
