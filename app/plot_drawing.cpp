// The graph plotter's drawing phase: axes, ticks, the red curve, the extrema and the legend.
// Axes, ticks, curve, markers and legend dots are imprinted, so they stay beneath the screens
// that follow; the labels and legend numbers are sprites that go when the plotter returns.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "canvas.h"
#include "circle.h"
#include "console.h"
#include "evaluator.h"
#include "labelled_area.h"
#include "line.h"
#include "plot_hold.h"
#include "plot_layout.h"
#include "plot_samples.h"
#include "rectangle.h"
#include "text.h"

namespace {

// A tick centred farther than this outside the window draws nothing in it: it reaches half
// its length and its outline's width from its centre.
constexpr int kTickMargin = kTickLength;

// Segments are cut to a box well outside the window before they become pixels, so every
// end point fits a 16-bit XPoint while the visible part keeps its exact slope.
constexpr double kClipLo = -1000;
constexpr double kClipXHi = kWindowWidth + 1000;
constexpr double kClipYHi = kWindowHeight + 1000;

// One short-lived sprite per step: made, imprinted, destroyed.
void imprintXTick(double x) {
    Rectangle xpoint(x, kAxisY, 0, kTickLength);
    xpoint.imprint(true);
}

void imprintYTick(double y) {
    Rectangle ypoint(kAxisX, y, kTickLength, 0);
    ypoint.imprint(true);
}

// One short-lived red line: made, imprinted, destroyed.
void imprintSegment(double x1, double y1, double x2, double y2, Color red) {
    if (clipSegment(x1, y1, x2, y2, kClipLo, kClipLo, kClipXHi, kClipYHi)) {
        imprintCurveSegment(x1, y1, x2, y2, red);
    }
}

// Row of a screen y inside the window, as Line rounds it.
int pixelRow(double y) { return static_cast<int>(y + 0.5); }

// A run of segments in one column, as one line from its highest centre to its lowest. Each
// segment rounds its ends from its own midpoint; where the highest or lowest value lies at a
// pixel's edge, that rounding decides a row, and the run's samples are evaluated again and
// drawn one segment at a time. A constant curve's segments have both ends equal, which
// rounds exactly.
void drawRun(const PlotSamples& p, const PlotScale& s, const CurvePiece& run, Color red) {
    const double top = s.screenY(p.constant ? p.ymax : run.y1);
    const double bottom = s.screenY(p.constant ? p.ymax : run.y0);
    if (p.constant || (!nearPixelEdge(top) && !nearPixelEdge(bottom))) {
        imprintCurveSegment(run.column, pixelRow(top), run.column, pixelRow(bottom), red);
        return;
    }
    double x0 = 0, y0 = 0;
    p.evaluate(run.first, run.last + 1, [&](int k, double y, double) {
        const double x1 = s.screenX(p.X(k)), y1 = s.screenY(y);
        if (k > run.first) imprintSegment(x0, y0, x1, y1, red);
        x0 = x1;
        y0 = y1;
    });
}

void imprintMarker(double x, double y, const char* colour) {
    Circle marker(x, y, kMarkerRadius);
    marker.setColor(COLOR(colour), true);
    marker.imprint(true);
}

std::array<int, 4> legendRow(const char* label, const std::string& x, const std::string& y) {
    return legendRowCentres({canvas::textWidth(label), canvas::textWidth(x), canvas::textWidth(","),
                             canvas::textWidth(y)});
}

void drawTicksCurveMarkers(const PlotSamples& p, const PlotScale& s) {
    for (int x : xTickColumns(p.a, s)) imprintXTick(x);
    for (double y : yTickRows(s)) imprintYTick(y);
    drawCurve(p, s);

    // In sample order; on the same sample the green one goes over the blue one.
    const double maxX = s.screenX(p.xmax), maxY = s.screenY(p.ymax);
    const double minX = s.screenX(p.xmin), minY = s.screenY(p.ymin);
    if (p.minindex < p.maxindex) imprintMarker(minX, minY, "green");
    imprintMarker(maxX, maxY, "blue");
    if (p.minindex >= p.maxindex) imprintMarker(minX, minY, "green");
}

}  // namespace

void drawCurve(const PlotSamples& p, const PlotScale& s) {
    const Color red = COLOR("red");
    for (const CurvePiece& piece : p.curve) {
        if (piece.column != CurvePiece::kJoining) {
            drawRun(p, s, piece, red);
            continue;
        }
        const double y0 = p.constant ? p.ymax : piece.y0, y1 = p.constant ? p.ymax : piece.y1;
        imprintSegment(s.screenX(p.X(piece.first)), s.screenY(y0), s.screenX(p.X(piece.last)),
                       s.screenY(y1), red);
    }
}

double PlotScale::screenX(double x) const {
    return kAxisX + kHalfWidth * x / static_cast<double>(Dx);
}

double PlotScale::screenY(double y) const {
    if (Dy == 0) return kAxisY;
    const double lift = kHalfHeight * y;
    if (std::isfinite(lift) && std::isfinite(Dy)) return kAxisY - lift / Dy;
    // kHalfHeight * y or the span overflowed: the same ratio from halved values.
    return kAxisY - kHalfHeight * ((0.5 * y) / halfDy);
}

std::array<int, 4> legendRowCentres(const std::array<int, 4>& widths) {
    std::array<int, 4> centres = kLegendColumns;
    for (std::size_t k = 1; k < centres.size(); ++k) {
        const int previousEnd = centres[k - 1] - widths[k - 1] / 2 + widths[k - 1];
        centres[k] = std::max(centres[k], previousEnd + widths[k] / 2);
    }
    return centres;
}

PlotScale choosePlotScale(int a, int b, double ymin, double ymax) {
    PlotScale s;
    if (a <= 0 && b >= 0) {
        s.xlayout = XLayout::across;
        s.Dx = static_cast<long long>(b) - a;
    } else if (a > 0) {
        s.xlayout = XLayout::right;
        s.Dx = b;
    } else {
        s.xlayout = XLayout::left;
        s.Dx = -static_cast<long long>(a);
    }
    if (ymin <= 0 && ymax >= 0) {
        s.ylayout = YLayout::across;
        s.Dy = ymax - ymin;
        s.halfDy = 0.5 * ymax - 0.5 * ymin;
    } else if (ymin > 0) {
        s.ylayout = YLayout::upper;
        s.Dy = ymax;
        s.halfDy = 0.5 * ymax;
    } else {
        s.ylayout = YLayout::lower;
        s.Dy = -ymin;
        s.halfDy = -0.5 * ymin;
    }
    return s;
}

std::vector<int> xTickColumns(int a, const PlotScale& s) {
    // Whole-number arithmetic truncating toward zero, as the ticks fall on whole pixels.
    auto column = [&](long long j) { return kAxisX + (a + j) * kHalfWidth / s.Dx; };
    const long long lo = -kTickMargin, hi = kWindowWidth + kTickMargin;
    std::vector<int> columns;
    if (s.Dx < kHalfWidth) {
        for (long long j = 0; j <= s.Dx; ++j) {
            long long c = column(j);
            if (c >= lo && c <= hi) columns.push_back(static_cast<int>(c));
        }
        return columns;
    }
    // Ticks at most a pixel apart cover every column from the first to the last one.
    const long long first = std::max(column(0), lo);
    const long long last = std::min(column(s.Dx), hi);
    for (long long c = first; c <= last; ++c) columns.push_back(static_cast<int>(c));
    return columns;
}

std::vector<double> yTickRows(const PlotScale& s) {
    std::vector<double> rows;
    // With every sample 0 only the tick on the axis remains.
    if (s.Dy == 0) return {kAxisY};
    const double lo = -kTickMargin, hi = kWindowHeight + kTickMargin;
    if (s.Dy <= kHalfHeight) {
        for (long long j = 0; j < s.Dy + 1; ++j) {
            double y = kAxisY - (kHalfHeight * static_cast<double>(j)) / s.Dy;
            if (y >= lo && y <= hi) rows.push_back(y);
        }
        return rows;
    }
    // Ticks less than a pixel apart cover every row from the axis up to the last tick; the
    // last one (largest j < Dy + 1) lies just below or on the top of the scale.
    double top = kAxisY - kHalfHeight;
    if (s.Dy < 4503599627370496.0) {  // 2^52: beyond it j < Dy + 1 has no meaning left
        const double jmax = std::ceil(s.Dy + 1) - 1;
        top = kAxisY - (kHalfHeight * jmax) / s.Dy;
    }
    const long long topRow = static_cast<long long>(top + 0.5);
    for (long long r = kAxisY; r >= topRow; --r) {
        rows.push_back(static_cast<double>(r));
    }
    return rows;
}

bool clipSegment(double& x1, double& y1, double& x2, double& y2, double xlo, double ylo, double xhi,
                 double yhi) {
    // Almost every segment lies inside: nothing to cut (and the general case below would
    // leave it as it is).
    if (x1 >= xlo && x1 <= xhi && x2 >= xlo && x2 <= xhi && y1 >= ylo && y1 <= yhi && y2 >= ylo &&
        y2 <= yhi)
        return true;
    // Liang-Barsky: the parameter range [t0, t1] of the segment that lies in the box.
    const double dx = x2 - x1, dy = y2 - y1;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - xlo, xhi - x1, y1 - ylo, yhi - y1};
    for (int k = 0; k < 4; ++k) {
        if (!std::isfinite(q[k])) return false;
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
    }
    const double sx = x1, sy = y1;
    if (t1 < 1) {
        x2 = sx + t1 * dx;
        y2 = sy + t1 * dy;
    }
    if (t0 > 0) {
        x1 = sx + t0 * dx;
        y1 = sy + t0 * dy;
    }
    return true;
}

void imprintCurveSegment(double x1, double y1, double x2, double y2, Color red) {
    Line curve1(x1, y1, x2, y2);
    curve1.setColor(red, true);
    curve1.imprint(true);
}

void withFixedLayout(const PlotSamples& p, const std::function<void()>& during) {
    Line Xaxis(0, kAxisY, kWindowWidth, kAxisY);
    Xaxis.imprint(true);
    Line Yaxis(kAxisX, 0, kAxisX, kWindowHeight);
    Yaxis.imprint(true);
    Rectangle gp(kTitleX, kTitleY, 150, 30);
    Text t6(kTitleX, kTitleY, "GRAPH PLOTTER !");
    Text t7(1150, 310, "X-AXIS");
    Text t8(560, 40, "Y-AXIS");
    const std::string xmax = formatNumber(p.xmax), xmin = formatNumber(p.xmin);
    const std::string ymax = p.ymaxText.empty() ? formatNumber(p.ymax) : p.ymaxText;
    const std::string ymin = p.yminText.empty() ? formatNumber(p.ymin) : p.yminText;
    const std::array<int, 4> maxRow = legendRow("GLOBAL MAX", xmax, ymax);
    const std::array<int, 4> minRow = legendRow("GLOBAL MIN", xmin, ymin);
    // The plot in words, with the legend's own numbers, for a window that can say it.
    const canvas::LabelledArea described(
        canvas::AreaRole::description,
        std::string(p.mode == PlotMode::derivative ? "Plot of the derivative of " : "Plot of ") +
            fun + " from x = " + std::to_string(p.a) + " to " + std::to_string(p.b) +
            ". GLOBAL MAX at (" + xmax + ", " + ymax + "). GLOBAL MIN at (" + xmin + ", " + ymin +
            ").",
        0, 0, kWindowWidth, kWindowHeight);
    Circle legmax(kLegendDotX, kLegendMaxRow, kLegendDotRadius);
    legmax.setColor(COLOR("blue"), true);
    legmax.imprint(true);
    Text co1(maxRow[2], kLegendMaxRow, ",");
    Text co2(minRow[2], kLegendMinRow, ",");
    Text tmax(maxRow[0], kLegendMaxRow, "GLOBAL MAX");
    Text gxmax(maxRow[1], kLegendMaxRow, xmax);
    Text gxmin(minRow[1], kLegendMinRow, xmin);
    Text gymax(maxRow[3], kLegendMaxRow, ymax);
    Text gymin(minRow[3], kLegendMinRow, ymin);
    Circle legmin(kLegendDotX, kLegendMinRow, kLegendDotRadius);
    legmin.setColor(COLOR("green"), true);
    legmin.imprint(true);
    Text tmin(minRow[0], kLegendMinRow, "GLOBAL MIN");
    during();
}

void drawPlot(const PlotSamples& p) {
    withFixedLayout(p, [&] {
        drawTicksCurveMarkers(p, choosePlotScale(p.a, p.b, p.ymin, p.ymax));
        canvas::waitShowingTimeLeft(static_cast<float>(plotHoldSeconds()),
                                    "PLOT GRAPH - plot stays ");
    });
}
