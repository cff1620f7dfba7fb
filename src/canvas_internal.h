// State the canvas sources share with each other; not part of the public interface.
#pragma once

#include <string>
#include <vector>

#include "common_def.h"

class Sprite;

namespace canvas {
namespace detail {

// True between initCanvas and closeCanvas: the surface's pages exist.
bool windowOpen();
// True once initCanvas has run (screen_number is no longer 999).
bool canvasExists();
// The page the primitives draw on.
int currentPage();
// Prints the no-canvas message, waits 5 seconds and exits with status 1.
[[noreturn]] void fatalNoCanvas();
// Registry changes without a repaint. unregisterAll removes every entry equal to s and
// says whether there was one.
bool unregisterAll(Sprite* s);
// Back to the state before the first poll (kind variables, chr, flag, Button_Down).
void resetInput();

// Frames are composed on this page.
constexpr int kCompositionPage = 1;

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
