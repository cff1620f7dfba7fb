// Drawing primitives: integer pixel geometry to surface calls on the current page. While a
// frame is painted the calls are recorded instead, so the compositor can redraw only what
// changed; replaying a record makes the same surface calls.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "canvas.h"
#include "canvas_internal.h"
#include "draw_list.h"
#include "platform/graphics.h"

namespace canvas {
namespace {

detail::DrawList* recordingList = nullptr;

// Selects the current drawing page; false when there is no window to draw on.
bool selectPage() {
    if (!detail::windowOpen()) return false;
    setactivepage(detail::curr_d);
    return true;
}

bool recording() {
    return recordingList && detail::windowOpen() && detail::curr_d == detail::screenTmp;
}

int clampToInt(unsigned v) {
    return v > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(v);
}

int64_t penOf(int width) { return std::clamp<int64_t>(width, 1, getmaxthickness()); }

// Truncation toward zero into the pixel range; NaN gives 0.
short truncPixel(double v) {
    if (!(v == v)) return 0;
    if (v <= SHRT_MIN) return SHRT_MIN;
    if (v >= SHRT_MAX) return SHRT_MAX;
    return static_cast<short>(v);
}

int clampInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

detail::Box boxOf(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    detail::Box b;
    b.left = clampInt(left);
    b.top = clampInt(top);
    b.right = clampInt(right);
    b.bottom = clampInt(bottom);
    return b;
}

detail::Box around(int64_t x, int64_t y, int64_t rx, int64_t ry) {
    return boxOf(x - rx, y - ry, x + rx, y + ry);
}

// A box for every pixel the call can write: pens, bands and rounding all fall inside.
detail::Box boxFor(const detail::DrawList& list, const detail::DrawOp& op) {
    using detail::DrawOp;
    switch (op.kind) {
        case DrawOp::kLine: {
            const int64_t t = penOf(op.width);
            return boxOf(int64_t(std::min(op.a, op.c)) - t, int64_t(std::min(op.b, op.d)) - t,
                         int64_t(std::max(op.a, op.c)) + t, int64_t(std::max(op.b, op.d)) + t);
        }
        case DrawOp::kPoint: return boxOf(op.a, op.b, op.a, op.b);
        case DrawOp::kCircle: {
            const int64_t r = op.fill ? op.c / 2 : op.c;
            if (r < 0) return detail::Box{};
            const int64_t ext =
                std::min<int64_t>(r, getmaxradius()) + penOf(op.fill ? op.c : op.width) + 2;
            return around(op.a, op.b, ext, ext);
        }
        case DrawOp::kEllipse: {
            const int64_t rx = op.c / 2, ry = op.d / 2;
            if (rx < 0 || ry < 0) return detail::Box{};
            const int64_t t = penOf(op.width) + 2;
            const int64_t maxRadius = getmaxradius();
            return around(op.a, op.b, std::min(rx, maxRadius) + t, std::min(ry, maxRadius) + t);
        }
        case DrawOp::kPolygon: {
            if (op.count == 0) return detail::Box{};
            const int* xy = list.coords.data() + op.extra;
            int64_t x0 = xy[0], x1 = xy[0], y0 = xy[1], y1 = xy[1];
            for (unsigned k = 1; k < op.count; ++k) {
                x0 = std::min<int64_t>(x0, xy[2 * k]);
                x1 = std::max<int64_t>(x1, xy[2 * k]);
                y0 = std::min<int64_t>(y0, xy[2 * k + 1]);
                y1 = std::max<int64_t>(y1, xy[2 * k + 1]);
            }
            const int64_t t = penOf(op.width) + 1;
            return boxOf(x0 - t, y0 - t, x1 + t, y1 + t);
        }
        case DrawOp::kText:
            // c and d: the text's width and height as the surface gave them.
            if (op.c <= 0 || op.d <= 0) return detail::Box{};
            return boxOf(op.a, op.b, int64_t(op.a) + op.c - 1, int64_t(op.b) + op.d - 1);
    }
    return detail::Box{};
}

void lineCalls(Color color, int width, int x1, int y1, int x2, int y2) {
    setcolor(color);
    setlinestyle(SOLID_LINE, 1, width);
    line(x1, y1, x2, y2);
}

// The surface calls of one primitive; the page is already selected.
void draw(const detail::DrawList& list, const detail::DrawOp& op) {
    using detail::DrawOp;
    switch (op.kind) {
        case DrawOp::kLine: lineCalls(op.color, op.width, op.a, op.b, op.c, op.d); break;
        case DrawOp::kPoint:
            setcolor(op.color);
            putpixel(op.a, op.b, op.color);
            break;
        case DrawOp::kCircle:
            setcolor(op.color);
            // A ring of half the radius, as thick as the radius, covers the whole disc.
            setlinestyle(op.style, 1, op.fill ? op.c : op.width);
            arc(op.a, op.b, 0, 360, op.fill ? op.c / 2 : op.c);
            break;
        case DrawOp::kEllipse:
            setfillstyle(SOLID_FILL, op.color);
            setlinestyle(op.style, 1, op.width);
            setcolor(op.color);
            if (op.fill)
                fillellipse(op.a, op.b, op.c / 2, op.d / 2);
            else
                ellipse(op.a, op.b, 0, 360, op.c / 2, op.d / 2);
            break;
        case DrawOp::kPolygon:
            setfillstyle(SOLID_FILL, op.color);
            setlinestyle(op.style, 1, op.width);
            setcolor(op.color);
            if (op.fill)
                fillpoly(static_cast<int>(op.count), list.coords.data() + op.extra);
            else
                drawpoly(static_cast<int>(op.count), list.coords.data() + op.extra);
            break;
        case DrawOp::kText: {
            setcolor(op.color);
            // Short texts go through a stack copy; the pool is not NUL-separated.
            char small[128];
            if (op.count < sizeof small) {
                std::memcpy(small, list.text.data() + op.extra, op.count);
                small[op.count] = '\0';
                outtextxy(op.a, op.b, small);
            } else {
                std::string copy(list.text, op.extra, op.count);
                outtextxy(op.a, op.b, copy.c_str());
            }
            break;
        }
    }
}

// The one-call list used when a primitive draws at once.
detail::DrawList& scratch() {
    static detail::DrawList* list = new detail::DrawList;
    return *list;
}

// Records op (its pool data already appended to list) or draws it at once. Drawn straight
// onto the shown page, it lands on the frame owed so far, which is composed first.
void submit(detail::DrawList& list, detail::DrawOp op) {
    if (recording()) {
        op.box = boxFor(list, op);
        list.ops.push_back(op);
        return;
    }
    if (detail::curr_d == detail::screen_number) flush();
    if (!selectPage()) return;
    draw(list, op);
}

// The list a primitive appends pool data to: the frame's while recording, else scratch.
detail::DrawList& target() {
    if (recording()) return *recordingList;
    detail::DrawList& s = scratch();
    s.clear();
    return s;
}

void submitText(int x, int y, const char* text, Color clr) {
    detail::DrawList& list = target();
    detail::DrawOp op;
    op.kind = detail::DrawOp::kText;
    op.color = clr;
    op.a = x;
    op.b = y;
    const size_t n = std::strlen(text);
    if (recording()) {
        op.c = textwidth(text);
        op.d = textheight(text);
    }
    op.extra = static_cast<unsigned>(list.text.size());
    op.count = static_cast<unsigned>(n);
    list.text.append(text, n);
    submit(list, op);
}

}  // namespace

namespace detail {

void setRecording(DrawList* list) { recordingList = list; }

void replay(const DrawList& list, const DrawOp& op) {
    if (!selectPage()) return;
    draw(list, op);
}

bool sameOp(const DrawList& la, const DrawOp& a, const DrawList& lb, const DrawOp& b) {
    if (a.kind != b.kind || a.fill != b.fill || a.color != b.color || a.a != b.a || a.b != b.b ||
        a.c != b.c || a.d != b.d || a.width != b.width || a.style != b.style || a.count != b.count)
        return false;
    if (a.kind == DrawOp::kPolygon)
        return std::equal(la.coords.begin() + a.extra, la.coords.begin() + a.extra + 2 * a.count,
                          lb.coords.begin() + b.extra);
    if (a.kind == DrawOp::kText)
        return la.text.compare(a.extra, a.count, lb.text, b.extra, b.count) == 0;
    return true;
}

}  // namespace detail

void drawLine(XPoint start, XPoint end, Color line_color, unsigned line_width) {
    if (!detail::windowOpen()) return;
    if (!recording()) {
        // What submit does for a call drawn at once, without the record: a plot imprints
        // millions of lines.
        if (detail::curr_d == detail::screen_number) flush();
        setactivepage(detail::curr_d);
        lineCalls(line_color, clampToInt(line_width), start.x, start.y, end.x, end.y);
        return;
    }
    detail::DrawOp op;
    op.kind = detail::DrawOp::kLine;
    op.color = line_color;
    op.width = clampToInt(line_width);
    op.a = start.x;
    op.b = start.y;
    op.c = end.x;
    op.d = end.y;
    submit(target(), op);
}

void imprintLine(short x1, short y1, short x2, short y2, Color line_color, unsigned line_width) {
    drawLine(XPoint{x1, y1}, XPoint{x2, y2}, line_color, line_width);
}

void drawPoint(XPoint point, Color point_color) {
    if (!detail::windowOpen()) return;
    detail::DrawOp op;
    op.kind = detail::DrawOp::kPoint;
    op.color = point_color;
    op.a = point.x;
    op.b = point.y;
    submit(target(), op);
}

void drawCircle(XPoint centre, int radius, Color fill_color, bool fill, unsigned line_width,
                int line_style) {
    if (!detail::windowOpen()) return;
    detail::DrawOp op;
    op.kind = detail::DrawOp::kCircle;
    op.color = fill_color;
    op.fill = fill;
    op.a = centre.x;
    op.b = centre.y;
    op.c = radius;
    op.width = clampToInt(line_width);
    op.style = line_style;
    submit(target(), op);
}

void drawEllipse(XPoint centre, int width, int height, Color fill_color, bool fill,
                 unsigned line_width, int line_style) {
    if (!detail::windowOpen()) return;
    detail::DrawOp op;
    op.kind = detail::DrawOp::kEllipse;
    op.color = fill_color;
    op.fill = fill;
    op.a = centre.x;
    op.b = centre.y;
    op.c = width;
    op.d = height;
    op.width = clampToInt(line_width);
    op.style = line_style;
    submit(target(), op);
}

void drawPolygon(const XPoint* points, int npoints, Color fill_color, bool fill,
                 unsigned line_width, int line_style) {
    if (!points || npoints <= 0) return;
    if (!detail::windowOpen()) return;
    detail::DrawList& list = target();
    detail::DrawOp op;
    op.kind = detail::DrawOp::kPolygon;
    op.color = fill_color;
    op.fill = fill;
    op.width = clampToInt(line_width);
    op.style = line_style;
    // The polyline does not close itself, so the outline repeats the first point.
    const int count = npoints + (fill ? 0 : 1);
    op.extra = static_cast<unsigned>(list.coords.size());
    op.count = static_cast<unsigned>(count);
    for (int k = 0; k < count; ++k) {
        const XPoint& p = points[k < npoints ? k : 0];
        list.coords.push_back(p.x);
        list.coords.push_back(p.y);
    }
    submit(list, op);
}

int textWidth(char op) { return textWidth(std::string(1, op)); }

int textWidth(const std::string& text) { return textwidth(text.c_str()); }

int textHeight() { return 16; }

int textDescent() { return 0; }

void drawText(XPoint position, const std::string& message, Color clr) {
    if (!detail::windowOpen()) return;
    int x = position.x - textWidth(message) / 2;
    int y = position.y - textHeight() / 2 - textDescent();
    submitText(x, y, message.c_str(), clr);
}

void drawText(XPoint position, const char* text, Color clr) {
    if (!text || !detail::windowOpen()) return;
    submitText(position.x, position.y, text, clr);
}

void drawText(Position position, const std::string& text, Color clr) {
    drawText(XPoint{truncPixel(position.x), truncPixel(position.y)}, text.c_str(), clr);
}

void drawText(float x, float y, const std::string& text, Color clr) {
    drawText(XPoint{truncPixel(x), truncPixel(y)}, text.c_str(), clr);
}

}  // namespace canvas
