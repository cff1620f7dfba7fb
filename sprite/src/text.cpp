// Text: a label centred on its position.
#include "text.h"

#include <sstream>

#include "canvas.h"
#include "shape_util.h"

// Keeps a message and paints it centred on the sprite's placed origin. Numbers are first formatted
// as text, then take the same reset as strings, which sets pose and message and asks for a
// repaint.
Text::Text(double x, double y, const std::string& msg, Composite* owner) : Sprite(x, y, owner) {
    reset(x, y, msg);
}

Text::Text(double x, double y, double value, Composite* owner) : Sprite(x, y, owner) {
    reset(x, y, value);
}

Text::Text(Composite* owner) : Sprite(owner) { reset(0, 0, std::string()); }

void Text::init(double x, double y, const std::string& msg) { reset(x, y, msg); }

void Text::reset(double x, double y, const std::string& msg) {
    pose = Pose(x, y);
    message = msg;
    // A reset also makes a hidden text visible again.
    show();
}

void Text::init(double x, double y, double value) { reset(x, y, value); }

void Text::reset(double x, double y, double value) {
    // A default stream: 6 significant digits, general format.
    std::ostringstream out;
    // For example, 0.5 stays 0.5 and 1234567 becomes 1.23457e+06.
    out << value;
    reset(x, y, out.str());
}

void Text::setMessage(const std::string& msg) {
    message = msg;
    canvas::repaint();
}

void Text::paint(Pose* p) {
    if (!visible) return;
    XPoint c = shape_util::placement(pose, p).prod(Position(0, 0));
    canvas::drawText(c, message, color);
}
