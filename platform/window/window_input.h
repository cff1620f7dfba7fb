// Input from a real window into the surface's queues, in page pixels and console codes.
// Shared by the real-window backends; each turns its window system's events into these calls
// on its window thread.
#pragma once

#include "window_fit.h"

namespace surface {

// The surface gets page positions: a window position is mapped through the picture's place
// and scale in the window. A press in the bars beside the picture goes nowhere, and so does
// its release. Other releases and motion go to the nearest page position: while the button is
// held the window reports the pointer even outside itself, and click codes must stay
// non-negative and inside the page.
class Pointer {
public:
    Pointer(int pageWidth, int pageHeight, int windowWidth, int windowHeight)
        : fit_(pageWidth, pageHeight, windowWidth, windowHeight) {}

    void resized(int windowWidth, int windowHeight);
    // The left button pressed or released, or the pointer moved, at window pixel (x, y).
    void press(int x, int y);
    void release(int x, int y);
    void move(int x, int y);

private:
    void deliverNearest(int kind, int x, int y);

    WindowFit fit_;
    bool pressInBar_ = false;
};

// A key typed into the window, as the character code a console would give it: printable ASCII
// (the font has nothing else), '\r' for Enter, '\b' for Backspace, '\t' and Escape (27). Other
// codes are dropped.
void deliverTyped(int code);
// Whether a typed-key handler is registered: the program is reading a console line.
bool typedKeysTaken();

}  // namespace surface
