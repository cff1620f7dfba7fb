// Affine placement of a sprite's own frame in its parent's frame.
//
// A pose maps (x, y) to (a11 x + a12 y + a13, a21 x + a22 y + a23). Composition
// Pose(p, q) applies q first and then p: Pose(parent, own) places a shape drawn in its
// own frame into its parent's frame. Angles are radians, clockwise on screen (y is down).
// The linear part is always a rotation times a uniform scale.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "common_def.h"

class Pose {
public:
    double a11, a12, a13;
    double a21, a22, a23;

    // Identity.
    Pose() : a11(1), a12(0), a13(0), a21(0), a22(1), a23(0) {}
    // Translation by (dx, dy).
    Pose(double dx, double dy) : a11(1), a12(0), a13(dx), a21(0), a22(1), a23(dy) {}
    // Rotation by theta radians about (0, 0).
    explicit Pose(double theta)
        : a11(std::cos(theta)),
          a12(-std::sin(theta)),
          a13(0),
          a21(std::sin(theta)),
          a22(std::cos(theta)),
          a23(0) {}
    // Uniform scaling about (0, 0); the flag only selects this constructor. Only a real
    // bool selects it, so Pose(10, 20) stays a translation instead of being ambiguous.
    template <class Flag, std::enable_if_t<std::is_same<Flag, bool>::value, int> = 0>
    Pose(double scale, Flag /*s*/) : a11(scale), a12(0), a13(0), a21(0), a22(scale), a23(0) {}
    // Composition p * q: q first, then p.
    Pose(const Pose& p, const Pose& q)
        : a11(p.a11 * q.a11 + p.a12 * q.a21),
          a12(p.a11 * q.a12 + p.a12 * q.a22),
          a13(p.a11 * q.a13 + p.a12 * q.a23 + p.a13),
          a21(p.a21 * q.a11 + p.a22 * q.a21),
          a22(p.a21 * q.a12 + p.a22 * q.a22),
          a23(p.a21 * q.a13 + p.a22 * q.a23 + p.a23) {}

    // The image of p rounded to pixels: +0.5, then truncation toward zero, so -0.7 gives 0.
    // Values beyond the 16-bit range of XPoint are clamped to it (and NaN gives 0), so a
    // far-away point stays far away and off the window instead of wrapping around.
    XPoint prod(Position p) const {
        Position q = prodPosition(p);
        return XPoint{toPixel(q.x), toPixel(q.y)};
    }
    Position prodPosition(Position p) const {
        return Position(a11 * p.x + a12 * p.y + a13, a21 * p.x + a22 * p.y + a23);
    }
    // res must have room for n points.
    void compute_res_vertex(XPoint* res, const Position* v, int n) const {
        for (int k = 0; k < n; ++k) res[k] = prod(v[k]);
    }
    void compute_res_vertex(XPoint* res, std::vector<Position> v, int n) const {
        compute_res_vertex(res, v.data(), n);
    }

    Position getOrigin() const { return Position(a13, a23); }
    double X() const { return a13; }
    double Y() const { return a23; }
    double getScale() const { return std::sqrt(a11 * a11 + a12 * a12); }
    // Unit vector along the pose's own x axis (a sprite's heading).
    Position unitX() const {
        double s = getScale();
        return Position(a11 / s, a21 / s);
    }
    Position getAtan2() const { return Position(a11, a21); }
    double getOrientation() const { return std::atan2(a21, a11); }
    // Scale becomes s; rotation and origin are kept.
    void setScale(double s) {
        double r = s / getScale();
        a11 *= r;
        a12 *= r;
        a21 *= r;
        a22 *= r;
    }
    void print() const { std::printf("[%g %g %g; %g %g %g]\n", a11, a12, a13, a21, a22, a23); }

private:
    static int16_t toPixel(double v) {
        double t = v + 0.5;
        if (!(t > -32768.0)) return t < 0 ? INT16_MIN : 0;  // NaN gives 0
        if (t >= 32768.0) return INT16_MAX;
        return static_cast<int16_t>(static_cast<int>(t));
    }
};
