// Small value types shared by the whole sprite library: points, events, colours.
#pragma once

#include <cstdint>

// Colour value made by the surface's COLOR(r, g, b) or by COLOR(name); the library never
// looks at its bits.
typedef unsigned long Color;

// A point in canvas pixels, real-valued: origin top-left, x to the right, y downward.
class Position {
public:
    double x;
    double y;

    Position() : x(0), y(0) {}
    Position(double x1, double y1) : x(x1), y(y1) {}

    double getX() const { return x; }
    double getY() const { return y; }

    Position operator+(Position p) const { return Position(x + p.x, y + p.y); }
    // Distances along one axis from the origin, that is the coordinates themselves.
    double GetXDistance() const { return x; }
    double GetYDistance() const { return y; }
    // Writes "(x, y)" into buf; buf must hold at least 64 characters.
    void print(char* buf) const;
};

// An integer pixel point, the form the drawing primitives receive.
struct XPoint {
    int16_t x;
    int16_t y;
};

// One input event record; see canvas.h for how a poll fills it.
struct XKeyRecord {
    int type;
    int x;
    int y;
};

struct XEvent {
    int type;
    XKeyRecord xkey;
    XKeyRecord xbutton;
    XKeyRecord xmotion;
};

#include <cstdio>
inline void Position::print(char* buf) const { std::snprintf(buf, 64, "(%g, %g)", x, y); }
