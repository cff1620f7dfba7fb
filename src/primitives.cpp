// Drawing primitives: integer pixel geometry to surface calls on the current page.
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "canvas.h"
#include "canvas_internal.h"
#include "platform/graphics.h"

namespace canvas {
namespace {

// Selects the current drawing page; false when there is no window to draw on.
bool selectPage() {
    if (!detail::windowOpen()) return false;
    setactivepage(detail::currentPage());
    return true;
}

int clampToInt(unsigned v) {
    return v > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(v);
}

// Truncation toward zero into the pixel range; NaN gives 0.
short truncPixel(double v) {
    if (!(v == v)) return 0;
    if (v <= SHRT_MIN) return SHRT_MIN;
    if (v >= SHRT_MAX) return SHRT_MAX;
    return static_cast<short>(v);
}

// x0, y0, x1, y1, ... of the points, closed by the first point again when asked. Small
// polygons (every rectangle) stay on the stack.
class PointArray {
public:
    PointArray(const XPoint* points, int npoints, bool close) {
        count_ = npoints + (close ? 1 : 0);
        int n = 2 * count_;
        if (n > kStack) {
            heap_.resize(n);
            data_ = heap_.data();
        }
        for (int k = 0; k < count_; ++k) {
            const XPoint& p = points[k < npoints ? k : 0];
            data_[2 * k] = p.x;
            data_[2 * k + 1] = p.y;
        }
    }
    int count() const { return count_; }
    const int* data() const { return data_; }

private:
    static constexpr int kStack = 2 * 9;
    int stack_[kStack];
    std::vector<int> heap_;
    int* data_ = stack_;
    int count_ = 0;
};

}  // namespace

void drawLine(XPoint start, XPoint end, Color line_color, unsigned line_width) {
    if (!selectPage()) return;
    setcolor(line_color);
    setlinestyle(SOLID_LINE, 1, clampToInt(line_width));
    line(start.x, start.y, end.x, end.y);
}

void imprintLine(short x1, short y1, short x2, short y2, Color line_color, unsigned line_width) {
    drawLine(XPoint{x1, y1}, XPoint{x2, y2}, line_color, line_width);
}

void drawPoint(XPoint point, Color point_color) {
    if (!selectPage()) return;
    setcolor(point_color);
    putpixel(point.x, point.y, point_color);
}

void drawCircle(XPoint centre, int radius, Color fill_color, bool fill, unsigned line_width,
                int line_style) {
    if (!selectPage()) return;
    int r = radius;
    int thickness = clampToInt(line_width);
    if (fill) {
        // A ring of half the radius, as thick as the radius, covers the whole disc.
        thickness = radius;
        r = radius / 2;
    }
    setcolor(fill_color);
    setlinestyle(line_style, 1, thickness);
    arc(centre.x, centre.y, 0, 360, r);
}

void drawEllipse(XPoint centre, int width, int height, Color fill_color, bool fill,
                 unsigned line_width, int line_style) {
    if (!selectPage()) return;
    setfillstyle(SOLID_FILL, fill_color);
    setlinestyle(line_style, 1, clampToInt(line_width));
    setcolor(fill_color);
    if (fill)
        fillellipse(centre.x, centre.y, width / 2, height / 2);
    else
        ellipse(centre.x, centre.y, 0, 360, width / 2, height / 2);
}

void drawPolygon(const XPoint* points, int npoints, Color fill_color, bool fill,
                 unsigned line_width, int line_style) {
    if (!points || npoints <= 0) return;
    if (!selectPage()) return;
    setfillstyle(SOLID_FILL, fill_color);
    setlinestyle(line_style, 1, clampToInt(line_width));
    setcolor(fill_color);
    // The polyline does not close itself, so the outline repeats the first point.
    PointArray xy(points, npoints, !fill);
    if (fill)
        fillpoly(xy.count(), xy.data());
    else
        drawpoly(xy.count(), xy.data());
}

int textWidth(char op) { return textWidth(std::string(1, op)); }

int textWidth(const std::string& text) { return textwidth(text.c_str()); }

int textHeight() { return 16; }

int textDescent() { return 0; }

void drawText(XPoint position, const std::string& message, Color clr) {
    if (!selectPage()) return;
    setcolor(clr);
    int x = position.x - textWidth(message) / 2;
    int y = position.y - textHeight() / 2 - textDescent();
    outtextxy(x, y, message.c_str());
}

void drawText(XPoint position, const char* text, Color clr) {
    if (!text || !selectPage()) return;
    setcolor(clr);
    outtextxy(position.x, position.y, text);
}

void drawText(Position position, const std::string& text, Color clr) {
    drawText(XPoint{truncPixel(position.x), truncPixel(position.y)}, text.c_str(), clr);
}

void drawText(float x, float y, const std::string& text, Color clr) {
    drawText(XPoint{truncPixel(x), truncPixel(y)}, text.c_str(), clr);
}

}  // namespace canvas
