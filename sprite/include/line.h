// Line: a segment, drawn with its own pen width (default 2) that does not follow the scale.
#pragma once

#include "sprite.h"

class Line : public Sprite {
public:
    // From (x1, y1) to (x2, y2); its origin is the midpoint. Shown on return.
    Line(double x1, double y1, double x2, double y2, Composite* owner = nullptr);
    explicit Line(Composite* owner = nullptr);

    void init(double x1, double y1, double x2, double y2);
    // New ends, thickness back to 2, then show (repaints).
    void reset(double x1, double y1, double x2, double y2);

    // t > 0: becomes the width and the line is drawn at once on the current drawing page
    // (the shown page between repaints) without a repaint. t <= 0 is ignored.
    void setThickness(double t);
    double getThickness() const { return thickness; }

    // Exact ends in the canvas frame (or under the parent pose p), not rounded.
    Position getStart(Pose* p = nullptr) const;
    Position getEnd(Pose* p = nullptr) const;

    void paint(Pose* p) override;

    // The pixels a new Line(x1, y1, x2, y2) in no composite paints its ends at, found without
    // making one.
    static void pixelEnds(double x1, double y1, double x2, double y2, XPoint ends[2]);

protected:
    Position vertex[2];
    double thickness = 2;
};
