// Rectangle: a four-cornered polygon centred on its position.
#include "rectangle.h"

// Turns a centre and a size into four corners around the local origin and hands them to Polygon,
// at construction and on later resets alike.
Rectangle::Rectangle(double x, double y, double w, double h, Composite* owner)
    : Polygon(x, y, nullptr, 0, owner) {
    init(x, y, w, h);
}

Rectangle::Rectangle(Composite* owner) : Rectangle(0, 0, 0, 0, owner) {}

void Rectangle::init(double x, double y, double w, double h, Composite* owner) {
    reset(x, y, w, h, owner);
}

void Rectangle::reset(double x, double y, double w, double h, Composite* owner) {
    if (w == -1) w = 10;
    // Runs after the width default, so -1 for both gives a 10 by 10 square.
    if (h == -1) h = w;
    width = w;
    height = h;
    const double corners[4][2] = {
        {-w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}};
    Polygon::reset(x, y, corners, 4, owner);
}
