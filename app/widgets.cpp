// The button test, the buttons and the three boxes every screen and tool shows.
#include "widgets.h"

#include <string>

#include "canvas.h"
#include "console.h"
#include "rectangle.h"
#include "text.h"

namespace {

// Every box is centred in the 1200 x 600 window.
constexpr double kBoxX = 600;
constexpr double kBoxY = 300;

// A rectangle given by its centre and size, as a labelled area shown while text is.
canvas::LabelledArea area(canvas::AreaRole role, const Text& text, double cx, double cy, double w,
                          double h) {
    return {role,
            text.getMessage(),
            static_cast<int>(cx - w / 2),
            static_cast<int>(cy - h / 2),
            static_cast<int>(w),
            static_cast<int>(h),
            &text};
}

// Colour first, then fill, each shown at once: the order every filled box uses.
bool colourFilled(Rectangle& r, const char* colour) {
    r.setColor(COLOR(colour), true);
    r.setFill(true, true);
    return true;
}

// A button's frame or label takes its colour, if it has one, right after it is made.
bool colourAsMade(Sprite& s, const char* colour) {
    if (!colour) return false;
    s.setColor(COLOR(colour), true);
    return true;
}

}  // namespace

bool buttonHit(int k, const ButtonGeometry& at) {
    const int x = k / 65536;
    const int y = k % 65536;
    return at.cx - at.w / 2 < x && x < at.cx + at.w / 2 && at.cy - at.h / 2 < y &&
           y < at.cy + at.h / 2;
}

Button::Button(const ButtonGeometry& at, const char* label, const char* colour)
    : at_(at),
      frame_(at.cx, at.cy, at.w, at.h),
      frameColoured_(colourAsMade(frame_, colour)),
      label_(at.cx, at.cy, label),
      area_(area(canvas::AreaRole::button, label_, at.cx, at.cy, at.w, at.h)) {
    colourAsMade(label_, colour);
}

void Button::hide() {
    frame_.hide();
    label_.hide();
}

void hideInOrder(std::initializer_list<Sprite*> sprites) {
    for (Sprite* s : sprites) s->hide();
}

void errorBox(const char* message) {
    consoleLine(message);
    consoleEndLines(1);
    Rectangle err(kBoxX, kBoxY, 500, 80);
    colourFilled(err, "red");
    Text er(kBoxX, kBoxY, message);
    const canvas::LabelledArea notice = area(canvas::AreaRole::message, er, kBoxX, kBoxY, 500, 80);
    canvas::wait(5);
    // er goes first, then err: automatic objects end in reverse order.
}

void thankYouBox() {
    Rectangle rect(kBoxX, kBoxY, 300, 100);
    colourFilled(rect, "green");
    Text txt(kBoxX, kBoxY, "THANKYOU FOR USING OUR PROGRAM!");
    const canvas::LabelledArea notice =
        area(canvas::AreaRole::message, txt, kBoxX, kBoxY, 300, 100);
    canvas::wait(3);
}

struct ConsolePromptBox::Parts {
    Rectangle console{kBoxX, kBoxY, 380, 150};
    Text con{kBoxX, 260, "PLEASE GO TO CONSOLE TO ENTER THE FUNCTION"};
    Rectangle ok{kOkButton.cx, kOkButton.cy, kOkButton.w, kOkButton.h};
    // Members are made in declaration order: ok is styled before its label exists.
    bool okStyled = colourFilled(ok, "green");
    Text okt{kOkButton.cx, kOkButton.cy, "OK"};
    canvas::LabelledArea notice = area(canvas::AreaRole::message, con, kBoxX, kBoxY, 380, 150);
    canvas::LabelledArea okArea =
        area(canvas::AreaRole::button, okt, kOkButton.cx, kOkButton.cy, kOkButton.w, kOkButton.h);
};

ConsolePromptBox::ConsolePromptBox() : parts_(std::make_unique<Parts>()) {
    int okc = canvas::getClick();
    while (!buttonHit(okc, kOkButton)) okc = canvas::getClick();
    parts_->okt.hide();
    parts_->ok.hide();
    parts_->con.hide();
    parts_->console.hide();
}

ConsolePromptBox::~ConsolePromptBox() = default;
