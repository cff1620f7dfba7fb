#include "widgets.h"

#include "canvas.h"
#include "console.h"
#include "rectangle.h"
#include "text.h"

namespace {

// Every box is centred in the 1200 x 600 window.
constexpr double kBoxX = 600;
constexpr double kBoxY = 300;
// The OK button of the console prompt box.
constexpr double kOkY = 320;
constexpr double kOkW = 100;
constexpr double kOkH = 50;

// Colour first, then fill, each shown at once: the order every filled box uses.
bool colourFilled(Rectangle& r, const char* colour) {
    r.setColor(COLOR(colour), true);
    r.setFill(true, true);
    return true;
}

}  // namespace

bool buttonHit(int k, double cx, double cy, double w, double h) {
    const int x = k / 65536;
    const int y = k % 65536;
    return cx - w / 2 < x && x < cx + w / 2 && cy - h / 2 < y && y < cy + h / 2;
}

void errorBox(const char* message) {
    consoleLine(message);
    consoleEndLines(1);
    Rectangle err(kBoxX, kBoxY, 500, 80);
    colourFilled(err, "red");
    Text er(kBoxX, kBoxY, message);
    canvas::wait(5);
    // er goes first, then err: automatic objects end in reverse order.
}

void thankYouBox() {
    Rectangle rect(kBoxX, kBoxY, 300, 100);
    colourFilled(rect, "green");
    Text txt(kBoxX, kBoxY, "THANKYOU FOR USING OUR PROGRAM!");
    canvas::wait(3);
}

struct ConsolePromptBox::Parts {
    Rectangle console{kBoxX, kBoxY, 380, 150};
    Text con{kBoxX, 260, "PLEASE GO TO CONSOLE TO ENTER THE FUNCTION"};
    Rectangle ok{kBoxX, kOkY, kOkW, kOkH};
    // Members are made in declaration order: ok is styled before its label exists.
    bool okStyled = colourFilled(ok, "green");
    Text okt{kBoxX, kOkY, "OK"};
};

ConsolePromptBox::ConsolePromptBox() : parts_(std::make_unique<Parts>()) {
    int okc = canvas::getClick();
    while (!buttonHit(okc, kBoxX, kOkY, kOkW, kOkH)) okc = canvas::getClick();
    parts_->okt.hide();
    parts_->ok.hide();
    parts_->con.hide();
    parts_->console.hide();
}

ConsolePromptBox::~ConsolePromptBox() = default;
