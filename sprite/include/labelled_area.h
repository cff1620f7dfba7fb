// Labelled areas: what the picture offers the user, in words. While a screen's buttons and the
// boxes it shows are on screen, each names its rectangle here. Drawing and presses are
// unaffected: the list only goes down to the window surface, where a window that can offer
// it another way does (the browser page mirrors the buttons as page buttons for the keyboard
// and screen readers, and announces the messages) and the others ignore it.
#pragma once

#include <cstdint>
#include <string>

class Sprite;

namespace canvas {

enum class AreaRole {
    button,       // a press inside acts; offered as a button that presses at the centre
    message,      // text a box shows for a while; announced when it appears
    description,  // words for what the picture shows there (a plot's values)
};

// On the list from its construction until remove() or its destruction, whichever comes
// first, and, when it is shown with a sprite, only while that sprite is visible (a hidden
// button is no button); it draws nothing. The sprite must outlive the area. The rectangle is
// in window pixels: left and top edges, width and height, so the centre is
// (left + width / 2, top + height / 2), halves truncated. The surface receives the whole list
// in reading order (top edge, then left edge, then the order of construction) when it
// changed, at the moments the canvas composes its frames (canvas.h): with the frame the
// window shows, once initCanvas has opened a window.
class LabelledArea {
public:
    LabelledArea(AreaRole role, const std::string& label, int left, int top, int width, int height,
                 const Sprite* shownWith = nullptr);
    ~LabelledArea();
    LabelledArea(const LabelledArea&) = delete;
    LabelledArea& operator=(const LabelledArea&) = delete;

    // Takes the area off the list; again does nothing.
    void remove();

private:
    uint64_t id_;  // 0 once removed
};

}  // namespace canvas
