// The window geometry of a plot (scale, ticks, clipping, the legend's places), plain
// arithmetic checked on its own, and the drawing phase that imprints it.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

#include "common_def.h"
#include "window_size.h"

struct PlotSamples;

// The plot in the window: the axes cross in its middle, and the plane is scaled so that Dx
// units of x span kHalfWidth pixels beside the y axis and Dy units of y kHalfHeight pixels
// above or below the x axis, 10 pixels short of the window's edges.
constexpr int kAxisX = kWindowWidth / 2;   // the y axis: screen x 600
constexpr int kAxisY = kWindowHeight / 2;  // the x axis: screen y 300
constexpr int kHalfWidth = kAxisX - 10;
constexpr int kHalfHeight = kAxisY - 10;
// A tick is a stroke this long across its axis.
constexpr int kTickLength = 8;
// The title box "GRAPH PLOTTER !", top left, its text in the middle.
constexpr int kTitleX = 80;
constexpr int kTitleY = 20;
// The circles on the maximum and the minimum of the curve.
constexpr int kMarkerRadius = 6;

enum class XLayout { across, right, left };
enum class YLayout { across, upper, lower };

// The mapping of the plane onto the window, by the layout's spans Dx and Dy.
struct PlotScale {
    XLayout xlayout = XLayout::across;
    YLayout ylayout = YLayout::across;
    long long Dx = 1;   // > 0; a long long since -a and b - a can leave the int range
    double Dy = 0;      // >= 0; infinite when ymax - ymin overflows
    double halfDy = 0;  // Dy / 2 formed from halved extremes, always finite

    double screenX(double x) const;
    // 300 for every y when Dy is 0 (all samples 0): the curve lies on the x axis.
    double screenY(double y) const;
};

// Layouts and spans from the limits and the extreme values.
PlotScale choosePlotScale(int a, int b, double ymin, double ymax);

// A line's end is rounded to a pixel from the line's midpoint, which can carry a screen
// coordinate this close to a pixel's edge across it: there the other end decides.
constexpr double kNearPixelEdge = 1e-9;
inline bool nearPixelEdge(double v) {
    const double t = v + 0.5;
    return std::fabs(t - std::nearbyint(t)) < kNearPixelEdge;
}

// Screen x of the x ticks (abscissas a, a + 1, ..., a + Dx) that can touch the window, in
// drawing order, each pixel column once: many ticks on one column draw one picture.
std::vector<int> xTickColumns(int a, const PlotScale& s);
// Screen y of the y ticks (values 0, 1, 2, ... while j < Dy + 1) that can touch the window,
// in drawing order (upwards from the axis). Where ticks lie closer than a pixel, each pixel
// row is given once, as the whole row number the tick would be rounded to.
std::vector<double> yTickRows(const PlotScale& s);

// Clips the segment (x1, y1)-(x2, y2) to the box [xlo, xhi] x [ylo, yhi] in place; false
// when no part of it lies in the box.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double xlo, double ylo, double xhi,
                 double yhi);

// The legend, bottom left: a row for the maximum and one for the minimum, each reading
// "GLOBAL MAX" or "GLOBAL MIN", the abscissa, a comma and the ordinate, beside a dot (blue
// for the maximum, green for the minimum, as the markers).
constexpr int kLegendMaxRow = 570;
constexpr int kLegendMinRow = 590;
constexpr int kLegendDotX = 7;
constexpr int kLegendDotRadius = 5;
// Centre x of the texts of a row, left to right, where nothing needs moving.
constexpr std::array<int, 4> kLegendColumns{60, 180, 210, 250};

// Centre x of the texts of one legend row, given their widths in pixels (a text is drawn from
// its centre - width / 2): each at its column, or, where it would overlap the text before it,
// moved right to begin just where that one ends. Long numbers (-1.117e+308) stay readable.
std::array<int, 4> legendRowCentres(const std::array<int, 4>& widths);

// The curve of p on the scale s: the same pixels as a line imprinted between every two
// successive samples.
void drawCurve(const PlotSamples& p, const PlotScale& s);

// The drawing phase: fixed layout, ticks, curve, markers, the 1000-second pause.
void drawPlot(const PlotSamples& p);

// The pieces of the drawing phase that the plot benchmark also runs, so that it measures the
// plot as drawn:
// - the fixed layout for the extremes of p, made in its order (the axes and the legend's dots
//   imprinted as they are made), standing while `during` runs and removed after it in the
//   reverse order;
void withFixedLayout(const PlotSamples& p, const std::function<void()>& during);
// - one curve segment between two screen points: a Line made, coloured red, imprinted and
//   destroyed, four repaints.
void imprintCurveSegment(double x1, double y1, double x2, double y2, Color red);
