// Circle: an ellipse of equal half-axes about the circle's position.
#include "circle.h"

#include "canvas.h"
#include "canvas_internal.h"
#include "shape_util.h"

Circle::Circle(double x, double y, double r, Composite* owner) : Sprite(x, y, owner), radius(r) {
    show();
}

Circle::Circle(Composite* owner) : Circle(0, 0, 0, owner) {}

void Circle::init(double x, double y, double r, bool repaintP) { reset(x, y, r, repaintP); }

void Circle::reset(double x, double y, double r, bool repaintP) {
    if (!repaintP) canvas::detail::flushBeforeChange();
    pose = Pose(x, y);
    radius = r;
    if (repaintP) show();
}

void Circle::paint(Pose* p) {
    if (!visible) return;
    Pose P = shape_util::placement(pose, p);
    XPoint c = P.prod(Position(0, 0));
    // The primitive halves the diameter again, so the drawn radius is whole pixels.
    int d = shape_util::truncClamp(2 * radius * P.getScale(), -(1 << 20), 1 << 20);
    canvas::drawEllipse(c, d, d, color, fill, 2, 0);
}
