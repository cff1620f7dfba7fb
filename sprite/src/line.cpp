// Line: a segment symmetric about its own origin.
#include "line.h"

#include "canvas.h"
#include "canvas_internal.h"
#include "shape_util.h"

namespace {

// The midpoint and the ends as offsets from it.
Pose placeEnds(double x1, double y1, double x2, double y2, Position vertex[2]) {
    // The two offsets are exact opposites, so the pose's origin is the segment's middle: (10, 20)
    // to (30, 40) gives (-10, -10), (10, 10) and the pose (20, 30).
    vertex[0] = Position((x1 - x2) / 2, (y1 - y2) / 2);
    vertex[1] = Position((x2 - x1) / 2, (y2 - y1) / 2);
    return Pose((x1 + x2) / 2, (y1 + y2) / 2);
}

}  // namespace

Line::Line(double x1, double y1, double x2, double y2, Composite* owner)
    : Sprite((x1 + x2) / 2, (y1 + y2) / 2, owner) {
    init(x1, y1, x2, y2);
}

Line::Line(Composite* owner) : Line(0, 0, 0, 0, owner) {}

void Line::init(double x1, double y1, double x2, double y2) { reset(x1, y1, x2, y2); }

void Line::reset(double x1, double y1, double x2, double y2) {
    pose = placeEnds(x1, y1, x2, y2, vertex);
    thickness = 2;
    show();
}

// The local vertex hides the member, so the line's own ends and pose stay as they are.
void Line::pixelEnds(double x1, double y1, double x2, double y2, XPoint ends[2]) {
    Position vertex[2];
    placeEnds(x1, y1, x2, y2, vertex).compute_res_vertex(ends, vertex, 2);
}

void Line::setThickness(double t) {
    // Written as a negated test so that NaN is turned away along with zero and negative values;
    // the old thickness then stays.
    if (!(t > 0)) return;
    // Must come before the assignment, so that anything drawn here still has the old thickness.
    canvas::detail::flushBeforeChange();
    thickness = t;
    paint(nullptr);
}

Position Line::getStart(Pose* p) const {
    return shape_util::placement(pose, p).prodPosition(vertex[0]);
}

Position Line::getEnd(Pose* p) const {
    return shape_util::placement(pose, p).prodPosition(vertex[1]);
}

void Line::paint(Pose* p) {
    if (!visible) return;
    XPoint ends[2];
    if (p)
        Pose(*p, pose).compute_res_vertex(ends, vertex, 2);
    else
        pose.compute_res_vertex(ends, vertex, 2);  // no copy: a plot paints millions
    // The pen width does not follow the pose's scale.
    int w = shape_util::truncClamp(thickness, 0, 1 << 16);
    // The bounds 0 and 65536 keep the cast to unsigned from wrapping.
    canvas::drawLine(ends[0], ends[1], color, static_cast<unsigned>(w));
}
