// Poses: composition order, prod's rounding, vertex mapping, Position helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// The geometry program links no library, so the header is found from here.
#include "../../sprite/include/pose.h"

namespace {

// As kPi is rounded, the cosine of kPi / 2 comes out near 6e-17 and not 0, so rotated points are
// compared within kTol.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 1e-12;  // poses are a few multiplications of values near 1

void expectNear(Position actual, Position expected) {
    EXPECT_NEAR(actual.x, expected.x, kTol);
    EXPECT_NEAR(actual.y, expected.y, kTol);
}

}  // namespace

TEST(Pose, TheRightHandPoseActsFirst) {
    struct Case {
        const char* name;
        Pose pose;
        Position in, out;
    };
    // The argument list selects the kind of pose: one number is an angle, two are a shift, and a
    // number with true is a scale. In the first row (1, 0) turns to (0, 1) and then shifts to (10,
    // 21); in the second it shifts to (11, 20) and then turns to (-20, 11).
    const Case cases[] = {
        {"translate after rotate", Pose(Pose(10.0, 20.0), Pose(kPi / 2)), {1, 0}, {10, 21}},
        {"rotate after translate", Pose(Pose(kPi / 2), Pose(10.0, 20.0)), {1, 0}, {-20, 11}},
        {"identity", Pose(), {3.25, -7.5}, {3.25, -7.5}},
        {"scale then translate", Pose(Pose(1.0, 2.0), Pose(3, true)), {1, 1}, {4, 5}},
        {"translate then scale", Pose(Pose(3, true), Pose(1.0, 2.0)), {1, 1}, {6, 9}},
        {"clockwise on screen", Pose(kPi / 2), {1, 0}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(c.pose.prodPosition(c.in), c.out);
    }
}

TEST(Pose, ComposedPoseReportsScaleOrientationOriginAndHeading) {
    // Scale acts first, then rotation, then the shift. The first two leave (0, 0) in place, so the
    // origin is exactly the shift, (5, 7).
    const Pose p(Pose(Pose(5.0, 7.0), Pose(kPi / 6)), Pose(2, true));
    EXPECT_NEAR(p.getScale(), 2, kTol);
    EXPECT_NEAR(p.getOrientation(), kPi / 6, kTol);
    expectNear(p.getOrigin(), {5, 7});
    EXPECT_EQ(p.X(), 5);
    EXPECT_EQ(p.Y(), 7);
    expectNear(p.unitX(), {std::cos(kPi / 6), std::sin(kPi / 6)});
    // Returns a vector and not an angle: the heading multiplied by the scale, here of length 2,
    // whereas unitX has length 1.
    expectNear(p.getAtan2(), {2 * std::cos(kPi / 6), 2 * std::sin(kPi / 6)});

    Pose q = p;
    // Replaces the scale rather than multiplying it: 2 becomes 3, not 6. Angle and origin must
    // survive.
    q.setScale(3);
    EXPECT_NEAR(q.getScale(), 3, kTol);
    EXPECT_NEAR(q.getOrientation(), kPi / 6, kTol);
    expectNear(q.getOrigin(), {5, 7});
}

TEST(Pose, ProdRoundsHalfUpThenTruncatesTowardZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        int expected;
    };
    // Half is added, then the fraction is dropped toward zero: -1.6 becomes -1.1 and then -1, and
    // -32768 becomes -32767.5 and then -32767. Values beyond the 16-bit range stop at its ends,
    // and NaN gives 0.
    const Case cases[] = {
        {2.5, 3},         {2.49, 2},     {-0.7, 0},          {-1.6, -1},      {0.49, 0},
        {-0.5, 0},        {-1.5, -1},    {-2.5, -2},         {0, 0},          {32766.6, 32767},
        {32767.4, 32767}, {1e12, 32767}, {-32768.0, -32767}, {-1e12, -32768}, {inf, 32767},
        {-inf, -32768},   {nan, 0},
    };
    // Moves nothing, so any difference between input and output comes from the rounding.
    const Pose identity;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(identity.prod({c.v, 0}).x, c.expected);
        EXPECT_EQ(identity.prod({0, c.v}).y, c.expected);
    }
    const XPoint origin = identity.prod({0, 0});
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    const XPoint p = identity.prod({2.5, -0.7});
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 0);
}

TEST(Pose, ComputeResVertexMapsEveryPoint) {
    // The results follow prod's rounding: -20.7 + 10 is -10.7, plus a half is -10.2, giving -10,
    // and -3 + 0.5 is -2.5, giving -2.
    const Pose shift(10, 0.5);
    const std::vector<Position> v = {{0, 0}, {1.5, 1}, {-20.7, -3}};
    XPoint res[3];
    shift.compute_res_vertex(res, v, 3);
    const int xs[] = {10, 12, -10}, ys[] = {1, 2, -2};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(res[k].x, xs[k]);
        EXPECT_EQ(res[k].y, ys[k]);
    }
    XPoint one[1];
    // The pointer form can start inside an array: here only the second point is mapped, 1.5 + 10 =
    // 11.5, which rounds to 12.
    shift.compute_res_vertex(one, v.data() + 1, 1);
    EXPECT_EQ(one[0].x, 12);
}

TEST(Position, DefaultsAndHelpers) {
    const Position p;
    EXPECT_EQ(p.getX(), 0);
    EXPECT_EQ(p.getY(), 0);
    const Position q = Position(1.5, 2) + Position(-3, 4);
    EXPECT_EQ(q.getX(), -1.5);
    EXPECT_EQ(q.GetYDistance(), 6);
    char buf[64];
    q.print(buf);
    // Whole numbers print without a decimal part, so 6 and not 6.0.
    EXPECT_STREQ(buf, "(-1.5, 6)");
}
