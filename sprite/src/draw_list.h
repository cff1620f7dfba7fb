// A frame's primitive calls as data: the primitives record them while the compositor paints
// the sprites, and the compositor compares two frames' calls and replays them per tile.
#pragma once

#include <string>
#include <vector>

#include "common_def.h"

namespace canvas {
namespace detail {

// Pixel rectangle, bounds inclusive; empty when left > right or top > bottom.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return left > right || top > bottom; }
    bool meets(const Box& o) const {
        return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
};

// One primitive call made while a frame is painted, with every parameter it draws from
// and a box that holds every pixel it can write.
struct DrawOp {
    enum Kind : unsigned char { kLine, kPoint, kCircle, kEllipse, kPolygon, kText };
    Kind kind = kLine;
    bool fill = false;
    Color color = 0;
    int a = 0, b = 0, c = 0, d = 0;  // points, radii or sizes, by kind
    int width = 0;                   // line width
    int style = 0;
    unsigned extra = 0, count = 0;  // polygon coordinates or text bytes in the list's pools
    Box box;
};

// A frame's primitive calls in painting order. Cleared, not freed, between frames.
struct DrawList {
    std::vector<DrawOp> ops;
    std::vector<int> coords;
    std::string text;
    void clear() {
        ops.clear();
        coords.clear();
        text.clear();
    }
};

// While set, the primitives drawing on the composition page append to this list instead.
void setRecording(DrawList* list);
// Draws one recorded call on the current page, exactly as the primitive itself would.
void replay(const DrawList& list, const DrawOp& op);
// Same call with the same parameters (and so the same pixels).
bool sameOp(const DrawList& la, const DrawOp& a, const DrawList& lb, const DrawOp& b);

}  // namespace detail
}  // namespace canvas
