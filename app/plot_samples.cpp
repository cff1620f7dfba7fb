// The plotter's one pass over its samples.
#include "plot_samples.h"

#include <algorithm>
#include <cmath>

#include "console.h"
#include "known_digits.h"
#include "line.h"
#include "precise_value.h"

void PlotSamples::add(int k, double y, double error) {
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
    if (k == 0) {
        curve.clear();
        across_ = choosePlotScale(a, b, 0, 0);
    }
    const double x = across_.screenX(X(k));
    if (k > 0) join(k, y, x);
    lastX_ = x;
    last_ = y;
    lastError_ = error;
}

void PlotSamples::join(int k, double y, double x) {
    // The curve lies inside the window, so no segment is cut before its ends are rounded.
    int c0 = static_cast<int>(lastX_ + 0.5), c1 = static_cast<int>(x + 0.5);
    if (nearPixelEdge(lastX_) || nearPixelEdge(x)) {
        XPoint ends[2];
        Line::pixelEnds(lastX_, 0, x, 0, ends);
        c0 = ends[0].x;
        c1 = ends[1].x;
    }
    if (c0 != c1) {
        curve.push_back({k - 1, k, CurvePiece::kJoining, last_, y});
        return;
    }
    if (!curve.empty() && curve.back().column == c0 && curve.back().last == k - 1) {
        CurvePiece& run = curve.back();
        run.last = k;
        run.y0 = std::min(run.y0, y);
        run.y1 = std::max(run.y1, y);
        return;
    }
    curve.push_back({k - 1, k, c0, std::min(last_, y), std::max(last_, y)});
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
    }
    ymaxText = legendNumber(*this, maxindex, ymax, maxerror);
    yminText = minindex == maxindex && ymin == ymax ? ymaxText
                                                    : legendNumber(*this, minindex, ymin, minerror);
}

Failure samplePlot(PlotSamples& p, WorkerPool& pool) {
    p.curve.clear();
    p.function = std::make_shared<const TypedFunction>();
    p.pool = &pool;
    const Failure failure =
        p.evaluate(0, p.count, [&p](int k, double y, double error) { p.add(k, y, error); });
    if (failure != Failure::none) return failure;
    p.settle();
    return Failure::none;
}
