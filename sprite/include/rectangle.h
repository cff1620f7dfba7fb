// Rectangle: axis-aligned in its own frame, centred on its position.
#pragma once

#include "polygon.h"

class Rectangle : public Polygon {
public:
    // Centred at (x, y), w wide and h high; shown on return. A width of -1 means 10, then
    // a height of -1 means the width. Joins owner when one is given.
    Rectangle(double x, double y, double w, double h, Composite* owner = nullptr);
    explicit Rectangle(Composite* owner = nullptr);

    virtual void init(double x, double y, double w, double h, Composite* owner = nullptr);  // 24
    // Corners (-w/2, -h/2), (-w/2, h/2), (w/2, h/2), (w/2, -h/2); pose Pose(x, y); repaint.
    virtual void reset(double x, double y, double w, double h, Composite* owner = nullptr);  // 25

    double getWidth() const { return width; }
    double getHeight() const { return height; }

protected:
    double width = 0;
    double height = 0;
};
