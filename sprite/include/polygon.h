// Polygon: a closed polygon through its corners, outlined with width 2 in its colour and
// filled with it when fill is set.
#pragma once

#include <vector>

#include "sprite.h"

class Polygon : public Sprite {
public:
    // points: n pairs (x, y) in the polygon's own frame, placed at (x, y). Shown on return.
    // Joins owner when one is given, otherwise the canvas.
    Polygon(double x, double y, const double (*points)[2], int n, Composite* owner = nullptr);
    // At the canvas centre (integer halves) with no corners.
    explicit Polygon(Composite* owner = nullptr);

    // reset, then show.
    void init(double x, double y, const double (*points)[2], int n, Composite* owner = nullptr);
    // New corners and pose Pose(x, y), then repaint; owner is not used.
    void reset(double x, double y, const double (*points)[2], int n, Composite* owner = nullptr);

    void paint(Pose* p) override;

    const std::vector<Position>& getVertices() const { return vertex; }

protected:
    std::vector<Position> vertex;
};
