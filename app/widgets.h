// Screen widgets shared by the screens and tools: the button and its test, and the three
// boxes.
#pragma once

#include <initializer_list>
#include <memory>

#include "labelled_area.h"
#include "rectangle.h"
#include "text.h"

// Where a button or a box sits, in window pixels: centre (cx, cy), width w, height h. A
// button's drawn rectangle is also its hit region.
struct ButtonGeometry {
    double cx, cy, w, h;
};

// The green "OK" button of the console prompt box.
inline constexpr ButtonGeometry kOkButton{600, 320, 100, 50};

// Whether click code k (x * 65536 + y) lies strictly inside the button: a press on the
// outline is no hit.
bool buttonHit(int k, const ButtonGeometry& at);

// A Rectangle that is styled as it is made: with a colour name it takes that colour, then,
// when filled, its fill, each shown at once, so that anything made after it (a label) is drawn
// over the finished frame. Without a colour it keeps the sprite defaults (black, unfilled).
class StyledRectangle : public Rectangle {
public:
    StyledRectangle(const ButtonGeometry& at, const char* colour, bool filled = false);
};

// A button: its frame, a Rectangle, then its label, a Text centred in the frame and drawn
// over it; each is shown as it is made. With a colour name, each of the two takes the colour
// right after it is made; otherwise both keep the sprite defaults (black, unfilled). The
// button holds no action: the screen that shows it tests presses with hit(). Its rectangle is
// a labelled area, named by the label, while the label is shown.
class Button {
public:
    Button(const ButtonGeometry& at, const char* label, const char* colour = nullptr);
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    bool hit(int k) const { return buttonHit(k, at_); }
    // Hides the frame, then the label.
    void hide();
    Rectangle& frame() { return frame_; }
    Text& label() { return label_; }

private:
    ButtonGeometry at_;
    StyledRectangle frame_;
    Text label_;
    canvas::LabelledArea area_;
};

// Hides the sprites in the order given: a screen's hide order, written once.
void hideInOrder(std::initializer_list<Sprite*> sprites);

// Writes message and an empty line on the console, shows the red box with the message for
// 5 seconds, then removes it.
void errorBox(const char* message);

// The green "THANKYOU FOR USING OUR PROGRAM!" box for 3 seconds.
void thankYouBox();

// The console prompt box: constructing it shows the box and returns once "OK" has been
// clicked, with the box hidden. Its sprites live, hidden, until it is destroyed at the end of
// the tool that made it.
class ConsolePromptBox {
public:
    ConsolePromptBox();
    ~ConsolePromptBox();
    ConsolePromptBox(const ConsolePromptBox&) = delete;
    ConsolePromptBox& operator=(const ConsolePromptBox&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
