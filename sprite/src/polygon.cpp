// Polygon: closed outline (or filled area) through its corners.
#include "polygon.h"

#include <vector>

#include "canvas.h"
#include "shape_util.h"

Polygon::Polygon(double x, double y, const double (*points)[2], int n, Composite* owner)
    : Sprite(owner) {
    init(x, y, points, n, owner);
}

// Has no corners, so paint draws nothing until reset supplies some.
Polygon::Polygon(Composite* owner)
    : Polygon(canvas::canvas_width() / 2, canvas::canvas_height() / 2, nullptr, 0, owner) {}

void Polygon::init(double x, double y, const double (*points)[2], int n, Composite* owner) {
    reset(x, y, points, n, owner);
    show();
}

void Polygon::reset(double x, double y, const double (*points)[2], int n, Composite* owner) {
    // The old corners go even when points is null, which leaves an empty polygon.
    vertex.clear();
    if (points) {
        for (int k = 0; k < n; ++k) vertex.emplace_back(points[k][0], points[k][1]);
    }
    Sprite::reset(x, y, owner);
}

void Polygon::paint(Pose* p) {
    if (!visible || vertex.empty()) return;
    Pose P = shape_util::placement(pose, p);
    const int n = static_cast<int>(vertex.size());
    // Every rectangle fits on the stack; larger polygons take a heap array.
    constexpr int kStack = 8;
    XPoint stackPoints[kStack];
    std::vector<XPoint> heapPoints;
    XPoint* points = stackPoints;
    // Eight corners still fit on the stack; nine go to the heap, which lives until this call ends.
    if (n > kStack) {
        heapPoints.resize(n);
        points = heapPoints.data();
    }
    P.compute_res_vertex(points, vertex.data(), n);
    // drawPolygon copies the coordinates when it records the call, so these local buffers may go
    // afterwards. It also closes an outline itself: four corners become five points.
    canvas::drawPolygon(points, n, color, fill, 2, 0);
}
