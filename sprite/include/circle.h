// Circle: drawn as an ellipse about its position; the drawn radius is whole pixels,
// truncated (7.5 draws 7). Filled, it is a solid disc.
#pragma once

#include "sprite.h"

class Circle : public Sprite {
public:
    Circle(double x, double y, double r, Composite* owner = nullptr);  // shown on return
    explicit Circle(Composite* owner = nullptr);                       // (0, 0), radius 0

    void init(double x, double y, double r, bool repaintP = true);
    // Pose Pose(x, y), radius r; when repaintP, show (repaints).
    void reset(double x, double y, double r, bool repaintP = true);

    double getRadius() const { return radius; }

    void paint(Pose* p) override;

protected:
    double radius = 0;
};
