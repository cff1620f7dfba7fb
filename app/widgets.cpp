// The button test, the buttons and the three boxes every screen and tool shows.
#include "widgets.h"

#include <string>

#include "canvas.h"
#include "console.h"
#include "messages.h"
#include "rectangle.h"
#include "text.h"

namespace {

// Every box is centred in the 1200 x 600 window.
constexpr double kBoxX = 600;
constexpr double kBoxY = 300;

// The boxes' sizes; each has its text in the middle.
constexpr ButtonGeometry kErrorBox{kBoxX, kBoxY, 500, 80};
constexpr ButtonGeometry kThankYouBox{kBoxX, kBoxY, 300, 100};
constexpr ButtonGeometry kConsolePromptBox{kBoxX, kBoxY, 380, 150};

// A button's or a box's rectangle as a labelled area, shown while its text is.
canvas::LabelledArea area(canvas::AreaRole role, const Text& text, const ButtonGeometry& at) {
    return {role,
            text.getMessage(),
            static_cast<int>(at.cx - at.w / 2),
            static_cast<int>(at.cy - at.h / 2),
            static_cast<int>(at.w),
            static_cast<int>(at.h),
            &text};
}

}  // namespace

StyledRectangle::StyledRectangle(const ButtonGeometry& at, const char* colour, bool filled)
    : Rectangle(at.cx, at.cy, at.w, at.h) {
    if (colour) setColor(COLOR(colour), true);
    if (filled) setFill(true, true);
}

bool buttonHit(int k, const ButtonGeometry& at) {
    const int x = k / 65536;
    const int y = k % 65536;
    return at.cx - at.w / 2 < x && x < at.cx + at.w / 2 && at.cy - at.h / 2 < y &&
           y < at.cy + at.h / 2;
}

Button::Button(const ButtonGeometry& at, const char* label, const char* colour)
    : at_(at),
      frame_(at, colour),
      label_(at.cx, at.cy, label),
      area_(area(canvas::AreaRole::button, label_, at)) {
    if (colour) label_.setColor(COLOR(colour), true);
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
    StyledRectangle err(kErrorBox, "red", true);
    Text er(kBoxX, kBoxY, message);
    const canvas::LabelledArea notice = area(canvas::AreaRole::message, er, kErrorBox);
    canvas::wait(5);
    // er goes first, then err: automatic objects end in reverse order.
}

void thankYouBox() {
    StyledRectangle rect(kThankYouBox, "green", true);
    Text txt(kBoxX, kBoxY, message::kThankYou);
    const canvas::LabelledArea notice = area(canvas::AreaRole::message, txt, kThankYouBox);
    canvas::wait(3);
}

struct ConsolePromptBox::Parts {
    StyledRectangle console{kConsolePromptBox, nullptr};
    Text con{kBoxX, 260, message::kGoToConsole};
    StyledRectangle ok{kOkButton, "green", true};
    Text okt{kOkButton.cx, kOkButton.cy, message::kOk};
    canvas::LabelledArea notice = area(canvas::AreaRole::message, con, kConsolePromptBox);
    canvas::LabelledArea okArea = area(canvas::AreaRole::button, okt, kOkButton);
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
