// Software raster of the BGI-style primitives. Everything is reduced to horizontal spans
// clipped to the page, so the cost depends on the visible part only: coordinates anywhere
// in the int range are safe, and no loop runs per off-page pixel.
//
// Pen rule: a line of thickness t is a square pen of t x t pixels stamped on every pixel
// of the one-pixel line; the pen covers from (t-1)/2 pixels left/above the line pixel to
// t/2 pixels right/below it (so an even pen leans right and down).
// Outline rule for circles and ellipses of thickness t: a pixel is drawn when its centre
// lies inside or on the ellipse with half-axes (rx + t/2, ry + t/2) and outside the one
// with half-axes (rx - t/2, ry - t/2); so t pixels wide on the axes, an even band leaning
// outwards. With t >= 2 rx (the canvas's filled circle) nothing is cut out: a disc.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics.h"
#include "surface_state.h"

namespace surface {

namespace {

using i128 = __int128;

constexpr double kPi = 3.14159265358979323846;

int64_t floorDiv(i128 num, i128 den) {  // den > 0
    i128 q = num / den;
    if (num % den != 0 && num < 0) --q;
    return static_cast<int64_t>(q);
}

int64_t ceilDiv(i128 num, i128 den) { return -floorDiv(-num, den); }

struct Pen {
    int before, after;  // pixels of the pen before and after the line pixel
    explicit Pen(int thickness) {
        const int t = std::clamp(thickness, 1, kMaxThickness);
        before = (t - 1) / 2;
        after = t / 2;
    }
};

// Centre pixels of one line, gathered per row: the leftmost and rightmost centre in each
// row between firstRow and lastRow (contiguous, since a line steps at most one row at a time).
struct CentreRows {
    std::vector<int64_t> minX, maxX;
    int64_t firstRow = 0, lastRow = -1, base = 0;

    void start(int64_t lowestRow, size_t rows) {
        base = lowestRow;
        // No clearing: rows are reached in a contiguous run and each is set when first met.
        if (minX.size() < rows) {
            minX.resize(rows);
            maxX.resize(rows);
        }
        firstRow = 0;
        lastRow = -1;
    }
    void add(int64_t x, int64_t y) {
        const size_t k = static_cast<size_t>(y - base);
        if (lastRow < firstRow) {
            firstRow = lastRow = y;
            minX[k] = maxX[k] = x;
            return;
        }
        if (y < firstRow || y > lastRow) {
            minX[k] = maxX[k] = x;
            firstRow = std::min(firstRow, y);
            lastRow = std::max(lastRow, y);
            return;
        }
        minX[k] = std::min(minX[k], x);
        maxX[k] = std::max(maxX[k], x);
    }
    int64_t lo(int64_t row) const { return minX[static_cast<size_t>(row - base)]; }
    int64_t hi(int64_t row) const { return maxX[static_cast<size_t>(row - base)]; }
};

// floor((2 * k * dv + du) / (2 * du)) for du > 0: the minor coordinate of the line at step k,
// in 64-bit arithmetic whenever the product cannot overflow it.
int64_t minorAt(int64_t k, int64_t du, int64_t dv) {
    constexpr int64_t kSmall = int64_t(1) << 30;
    if (du < kSmall && dv < kSmall && dv > -kSmall) {
        const int64_t num = 2 * k * dv + du, den = 2 * du;
        const int64_t q = num / den;
        return (num % den != 0 && num < 0) ? q - 1 : q;
    }
    return floorDiv(i128(2) * k * dv + du, i128(2) * du);
}

// Longest major-axis extent drawn by shortLine.
constexpr int64_t kShortLine = 64;

// thickLine for a line of at most kShortLine steps whose pens all lie inside the drawable
// part, as curve segments and tick marks are: nothing is clipped, and each centre follows
// from the one before without a division (the remainder of (2 k dv + du) / (2 du) is carried
// from step to step). The same centres and rows as the general walk, so the same pixels.
void shortLine(PageWrite& w, int64_t u1, int64_t v1, int64_t du, int64_t dv, bool xMajor,
               const Pen& pen, uint32_t color) {
    int64_t lo[kShortLine + 1], hi[kShortLine + 1];  // by centre row: leftmost, rightmost
    const int64_t firstRow = xMajor ? std::min(v1, v1 + dv) : u1;
    const int64_t lastRow = xMajor ? std::max(v1, v1 + dv) : u1 + du;
    // A step adds 2 dv to the numerator: a whole part of -1, 0 or 1 and a rest in [0, 2 du).
    const int64_t den = 2 * du;
    const int64_t whole = dv < 0 ? -1 : (du > 0 && 2 * dv == den ? 1 : 0);
    const int64_t rest = 2 * dv - whole * den;
    int64_t v = v1, rem = du, row = firstRow - 1;
    for (int64_t k = 0; k <= du; ++k) {
        const int64_t cx = xMajor ? u1 + k : v, cy = xMajor ? v : u1 + k;
        const size_t at = static_cast<size_t>(cy - firstRow);
        if (cy != row) {
            lo[at] = cx;  // x grows along the walk: a row's first centre is its leftmost
            row = cy;
        }
        hi[at] = cx;
        v += whole;
        rem += rest;
        if (rem >= den) {
            rem -= den;
            ++v;
        }
    }
    for (int64_t r = firstRow - pen.before; r <= lastRow + pen.after; ++r) {
        const size_t p = static_cast<size_t>(std::max(r - pen.after, firstRow) - firstRow);
        const size_t q = static_cast<size_t>(std::min(r + pen.before, lastRow) - firstRow);
        w.fillInside(static_cast<int>(r), static_cast<int>(std::min(lo[p], lo[q]) - pen.before),
                     static_cast<int>(std::max(hi[p], hi[q]) + pen.after), color);
    }
    // The tiles of the pens' box: at most a few, and any not inked keeps its pixels.
    const int64_t left = (xMajor ? u1 : std::min(v1, v1 + dv)) - pen.before;
    const int64_t right = (xMajor ? u1 + du : std::max(v1, v1 + dv)) + pen.after;
    w.markInside(static_cast<int>(left), static_cast<int>(firstRow - pen.before),
                 static_cast<int>(right), static_cast<int>(lastRow + pen.after));
}

void thickLine(PageWrite& w, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int thickness,
               uint32_t color) {
    const Pen pen(thickness);
    if (w.left() > w.right() || w.top() > w.bottom()) return;
    const bool xMajor = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
    // Walk along the major axis u; v is the minor coordinate.
    int64_t u1 = xMajor ? x1 : y1, v1 = xMajor ? y1 : x1;
    int64_t u2 = xMajor ? x2 : y2, v2 = xMajor ? y2 : x2;
    if (u1 > u2) std::swap(u1, u2), std::swap(v1, v2);
    const int64_t du = u2 - u1, dv = v2 - v1;
    if (du <= kShortLine && std::min(x1, x2) - pen.before >= w.left() &&
        std::max(x1, x2) + pen.after <= w.right() && std::min(y1, y2) - pen.before >= w.top() &&
        std::max(y1, y2) + pen.after <= w.bottom()) {
        shortLine(w, u1, v1, du, dv, xMajor, pen, color);
        return;
    }
    // Centres whose pen can reach the drawable rectangle.
    const int64_t colLo = int64_t(w.left()) - pen.after, colHi = int64_t(w.right()) + pen.before;
    const int64_t rowLoAll = int64_t(w.top()) - pen.after;
    const int64_t rowHiAll = int64_t(w.bottom()) + pen.before;
    const int64_t uLo = std::max(u1, xMajor ? colLo : rowLoAll);
    const int64_t uHi = std::min(u2, xMajor ? colHi : rowHiAll);
    const int64_t vLo = xMajor ? rowLoAll : colLo, vHi = xMajor ? rowHiAll : colHi;

    thread_local CentreRows rows;
    const int64_t rowLo = std::max(std::min(y1, y2), rowLoAll);
    const int64_t rowHi = std::min(std::max(y1, y2), rowHiAll);
    if (rowLo > rowHi || uLo > uHi) return;
    rows.start(rowLo, static_cast<size_t>(rowHi - rowLo + 1));
    for (int64_t u = uLo; u <= uHi; ++u) {
        const int64_t v = du == 0 ? v1 : v1 + minorAt(u - u1, du, dv);
        if (v < vLo || v > vHi) continue;
        if (xMajor)
            rows.add(u, v);
        else
            rows.add(v, u);
    }
    if (rows.lastRow < rows.firstRow) return;
    // Row r is covered by the pens of the centre rows r - after .. r + before. Along a
    // straight line the extremes of those rows are at the ends of that window.
    const int64_t rFirst = std::max<int64_t>(rows.firstRow - pen.before, w.top());
    const int64_t rLast = std::min<int64_t>(rows.lastRow + pen.after, w.bottom());
    for (int64_t r = rFirst; r <= rLast; ++r) {
        const int64_t p = std::max(r - pen.after, rows.firstRow);
        const int64_t q = std::min(r + pen.before, rows.lastRow);
        if (p > q) continue;
        const int64_t left = std::min(rows.lo(p), rows.lo(q)) - pen.before;
        const int64_t right = std::max(rows.hi(p), rows.hi(q)) + pen.after;
        w.span(r, left, right, color);
    }
}

// Largest x >= 0 with the point (x, dy) inside or on the ellipse of doubled half-axes
// a2, b2, or -1 when the row misses it.
int64_t ellipseHalfWidth(int64_t a2, int64_t b2, int64_t dy) {
    if (a2 < 0 || b2 < 0) return -1;
    if (b2 == 0) return dy == 0 ? a2 / 2 : -1;
    if (a2 == 0) return 2 * std::llabs(dy) <= b2 ? 0 : -1;
    const i128 A = i128(a2) * a2, B = i128(b2) * b2;
    const i128 limit = A * B;
    auto inside = [&](int64_t x) {
        return i128(2 * x) * (2 * x) * B + i128(2 * dy) * (2 * dy) * A <= limit;
    };
    const double f = 1.0 - std::pow(2.0 * double(dy) / double(b2), 2.0);
    if (f < 0 && !inside(0)) return -1;
    int64_t x = static_cast<int64_t>(0.5 * double(a2) * std::sqrt(std::max(f, 0.0)));
    while (x >= 0 && !inside(x)) --x;
    if (x < 0) return -1;
    while (inside(x + 1)) ++x;
    return x;
}

// Which angles of an arc are drawn, in degrees counter-clockwise from 3 o'clock with y up.
struct AngleRange {
    bool full = true;
    double start = 0, sweep = 360;

    AngleRange(int stangle, int endangle) {
        const int64_t d = int64_t(endangle) - stangle;
        if (d >= 360 || d <= -360) return;
        full = false;
        start = double(((int64_t(stangle) % 360) + 360) % 360);
        sweep = double(((d % 360) + 360) % 360);
    }
    bool contains(int64_t dx, int64_t dy) const {
        double a = std::atan2(-double(dy), double(dx)) * 180.0 / kPi;
        if (a < 0) a += 360.0;
        double off = a - start;
        if (off < 0) off += 360.0;
        return off <= sweep;
    }
};

void angleSpan(PageWrite& w, int64_t cx, int64_t cy, int64_t dy, int64_t x0, int64_t x1,
               const AngleRange& range, uint32_t color) {
    if (range.full) {
        w.span(cy + dy, cx + x0, cx + x1, color);
        return;
    }
    const int64_t lo = std::max(cx + x0, int64_t(w.left())),
                  hi = std::min(cx + x1, int64_t(w.right()));
    for (int64_t x = lo; x <= hi; ++x)
        if (range.contains(x - cx, dy)) w.pixel(x, cy + dy, color);
}

// Pixels with centre inside or on the outer ellipse (doubled half-axes oa, ob) and outside
// the inner one (ia, ib; none when either is <= 0).
void ellipseBand(PageWrite& w, int64_t cx, int64_t cy, int64_t oa, int64_t ob, int64_t ia,
                 int64_t ib, const AngleRange& range, uint32_t color) {
    const int64_t reach = ob / 2;
    const int64_t dyLo = std::max(-reach, int64_t(w.top()) - cy),
                  dyHi = std::min(reach, int64_t(w.bottom()) - cy);
    for (int64_t dy = dyLo; dy <= dyHi; ++dy) {
        const int64_t outer = ellipseHalfWidth(oa, ob, dy);
        if (outer < 0) continue;
        const int64_t inner = (ia > 0 && ib > 0) ? ellipseHalfWidth(ia, ib, dy) : -1;
        if (inner < 0) {
            angleSpan(w, cx, cy, dy, -outer, outer, range, color);
        } else {
            angleSpan(w, cx, cy, dy, -outer, -inner - 1, range, color);
            angleSpan(w, cx, cy, dy, inner + 1, outer, range, color);
        }
    }
}

void outlineEllipse(PageWrite& w, int64_t cx, int64_t cy, int rx, int ry, int thickness,
                    const AngleRange& range, uint32_t color) {
    if (rx < 0 || ry < 0) return;
    const int64_t t = std::clamp(thickness, 1, kMaxThickness);
    const int64_t a = std::min<int64_t>(rx, kMaxRadius), b = std::min<int64_t>(ry, kMaxRadius);
    ellipseBand(w, cx, cy, 2 * a + t, 2 * b + t, 2 * a - t, 2 * b - t, range, color);
}

void polyline(PageWrite& w, int n, const int* pts, bool closed, int thickness, uint32_t color) {
    const int segments = closed ? n : n - 1;
    for (int k = 0; k < segments; ++k) {
        const size_t a = 2 * size_t(k), b = 2 * size_t((k + 1) % n);
        thickLine(w, pts[a], pts[a + 1], pts[b], pts[b + 1], thickness, color);
    }
}

// One crossing of a scanline with a polygon edge: x = num / den exactly, den > 0.
struct Crossing {
    i128 num;
    int64_t den;
    bool operator<(const Crossing& o) const { return num * o.den < o.num * den; }
};

// Even-odd fill: a pixel is filled when its centre is inside; edges own their top end
// and not their bottom end, so shared vertices count once.
void fillPolygon(PageWrite& w, int n, const int* pts, uint32_t color) {
    int64_t yMin = pts[1], yMax = pts[1];
    for (int k = 1; k < n; ++k) {
        yMin = std::min<int64_t>(yMin, pts[2 * size_t(k) + 1]);
        yMax = std::max<int64_t>(yMax, pts[2 * size_t(k) + 1]);
    }
    yMin = std::max<int64_t>(yMin, w.top());
    yMax = std::min<int64_t>(yMax, w.bottom());
    thread_local std::vector<Crossing> xs;
    for (int64_t y = yMin; y <= yMax; ++y) {
        xs.clear();
        for (int k = 0; k < n; ++k) {
            const size_t a = 2 * size_t(k), b = 2 * size_t((k + 1) % n);
            int64_t x0 = pts[a], y0 = pts[a + 1], x1 = pts[b], y1 = pts[b + 1];
            if (y0 == y1) continue;
            if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1);
            if (y < y0 || y >= y1) continue;
            const int64_t den = y1 - y0;
            xs.push_back({i128(x0) * den + i128(y - y0) * (x1 - x0), den});
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            const int64_t left = ceilDiv(xs[k].num, xs[k].den);
            const int64_t right = floorDiv(xs[k + 1].num, xs[k + 1].den);
            if (left <= right) w.span(y, left, right, color);
        }
    }
}

}  // namespace

}  // namespace surface

using surface::PageWrite;
using surface::state;

void line(int x1, int y1, int x2, int y2) {
    PageWrite w(state().activePage);
    surface::thickLine(w, x1, y1, x2, y2, state().thickness, state().color);
}

void putpixel(int x, int y, unsigned long c) {
    PageWrite w(state().activePage);
    w.pixel(x, y, static_cast<uint32_t>(c));
}

unsigned long getpixel(int x, int y) {
    const surface::Page& p = surface::page(state().activePage);
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return 0;
    return p.pixels[static_cast<size_t>(y) * p.width + x];
}

void arc(int x, int y, int stangle, int endangle, int radius) {
    ellipse(x, y, stangle, endangle, radius, radius);
}

void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    PageWrite w(state().activePage);
    surface::outlineEllipse(w, x, y, xradius, yradius, state().thickness,
                            surface::AngleRange(stangle, endangle), state().color);
}

void fillellipse(int x, int y, int xradius, int yradius) {
    if (xradius < 0 || yradius < 0) return;
    PageWrite w(state().activePage);
    const int64_t a = std::min<int64_t>(xradius, surface::kMaxRadius);
    const int64_t b = std::min<int64_t>(yradius, surface::kMaxRadius);
    const surface::AngleRange all(0, 360);
    surface::ellipseBand(w, x, y, 2 * a, 2 * b, 0, 0, all, state().fillColor);
    surface::outlineEllipse(w, x, y, xradius, yradius, state().thickness, all, state().color);
}

void drawpoly(int numpoints, const int* polypoints) {
    if (numpoints < 2 || !polypoints) return;
    PageWrite w(state().activePage);
    surface::polyline(w, numpoints, polypoints, false, state().thickness, state().color);
}

void fillpoly(int numpoints, const int* polypoints) {
    if (numpoints < 1 || !polypoints) return;
    PageWrite w(state().activePage);
    if (numpoints >= 3) surface::fillPolygon(w, numpoints, polypoints, state().fillColor);
    surface::polyline(w, numpoints, polypoints, true, state().thickness, state().color);
}
