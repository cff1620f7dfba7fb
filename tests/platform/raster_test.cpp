// The raster: thick lines by the stamped pen, huge coordinates, polylines, polygons,
// ellipses and rings.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "surface_fixture.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The documented pen rule, done the slow way: round each step of the major axis half up,
// stamp a t x t square from -(t-1)/2 to +t/2 around it.
Pixels stampedLine(int x1, int y1, int x2, int y2, int t, int w, int h) {
    Pixels out;
    const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    int u1 = xMajor ? x1 : y1, v1 = xMajor ? y1 : x1, u2 = xMajor ? x2 : y2, v2 = xMajor ? y2 : x2;
    if (u1 > u2) std::swap(u1, u2), std::swap(v1, v2);
    for (int u = u1; u <= u2; ++u) {
        const double exact = u2 == u1 ? v1 : v1 + double(u - u1) * (v2 - v1) / (u2 - u1);
        const int v = static_cast<int>(std::floor(exact + 0.5));
        const int cx = xMajor ? u : v, cy = xMajor ? v : u;
        for (int dy = -(t - 1) / 2; dy <= t / 2; ++dy)
            for (int dx = -(t - 1) / 2; dx <= t / 2; ++dx) {
                const int x = cx + dx, y = cy + dy;
                if (x >= 0 && y >= 0 && x < w && y < h) out.insert({x, y});
            }
    }
    return out;
}

}  // namespace

TEST_F(SurfaceTest, ThickHorizontalLineCoversTheSquarePen) {
    struct Case {
        int t, top, bottom, left, right;
    };
    const Case cases[] = {{1, 10, 10, 10, 20}, {2, 10, 11, 10, 21}, {3, 9, 11, 9, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        cleardevice();
        setlinestyle(SOLID_LINE, 1, c.t);
        line(10, 10, 20, 10);
        Pixels expected;
        for (int y = c.top; y <= c.bottom; ++y)
            for (int x = c.left; x <= c.right; ++x) expected.insert({x, y});
        EXPECT_EQ(inked(), expected);
    }
}

TEST_F(SurfaceTest, LinesMatchTheStampedPenRule) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-40, 240), thick(1, 6);
    for (int k = 0; k < 300; ++k) {
        const int x1 = coord(rng), y1 = coord(rng) / 2, x2 = coord(rng), y2 = coord(rng) / 2;
        const int t = thick(rng);
        SCOPED_TRACE(::testing::Message()
                     << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") t=" << t);
        cleardevice();
        setlinestyle(SOLID_LINE, 1, t);
        line(x1, y1, x2, y2);
        ASSERT_EQ(inked(), stampedLine(x1, y1, x2, y2, t, kW, kH));
    }
}

// Short lines (curve segments, ticks) take a path of their own when their pens lie inside
// the page; inside, across the edges and at the length where the general walk takes over.
TEST_F(SurfaceTest, ShortLinesMatchTheStampedPenRule) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> at(-10, 209), step(-66, 66), thick(1, 6);
    for (int k = 0; k < 600; ++k) {
        const int x1 = at(rng), y1 = at(rng) / 2;
        const int x2 = x1 + step(rng) / (k % 3 + 1), y2 = y1 + step(rng) / (k % 2 + 1);
        const int t = thick(rng);
        SCOPED_TRACE(::testing::Message()
                     << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") t=" << t);
        cleardevice();
        setlinestyle(SOLID_LINE, 1, t);
        line(x1, y1, x2, y2);
        ASSERT_EQ(inked(), stampedLine(x1, y1, x2, y2, t, kW, kH));
    }
}

TEST_F(SurfaceTest, HugeCoordinatesAreClippedNotWalked) {
    setlinestyle(SOLID_LINE, 1, 2);
    line(-30000, 5, 30000, 5);
    for (int x : {0, 100, kW - 1}) EXPECT_EQ(headless::pixel(0, x, 5), kWhite) << x;
    EXPECT_EQ(headless::pixel(0, 50, 7), kBlack);

    cleardevice();
    setlinestyle(SOLID_LINE, 1, 1);
    line(-1000000000, -1000000000, 1000000000, 1000000000);  // passes (k, k)
    EXPECT_EQ(headless::pixel(0, 10, 10), kWhite);
    EXPECT_EQ(headless::pixel(0, 10, 11), kBlack);

    // Extremes of int: nothing may overflow or loop per off-page pixel.
    line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    line(INT_MIN, 60, INT_MAX, 60);
    EXPECT_EQ(headless::pixel(0, 0, 60), kWhite);
    EXPECT_EQ(headless::pixel(0, kW - 1, 60), kWhite);
    line(INT_MAX, INT_MAX, INT_MAX, INT_MAX);
    setlinestyle(SOLID_LINE, 1, INT_MAX);
    line(INT_MIN, 0, INT_MIN, 0);
    setlinestyle(SOLID_LINE, 1, 1);

    // A circle of radius 30000 whose left edge crosses the page at x = 50.
    cleardevice();
    arc(30050, 60, 0, 360, 30000);
    EXPECT_EQ(headless::pixel(0, 50, 60), kWhite);
    EXPECT_EQ(headless::pixel(0, 49, 60), kBlack);
    EXPECT_EQ(headless::pixel(0, 51, 60), kBlack);
    arc(0, 0, 0, 360, INT_MAX);
    ellipse(INT_MIN, INT_MAX, 0, 360, INT_MAX, INT_MAX);
    fillellipse(INT_MAX, INT_MIN, INT_MAX, INT_MAX);
    arc(100, 60, 45, 300, 1000000);

    // A triangle far larger than the page covers all of it.
    cleardevice();
    setfillstyle(SOLID_FILL, 0x00FF00);
    const int tri[] = {-1000000000, -1000000000, 1000000000, -1000000000, 0, 2000000000};
    fillpoly(3, tri);
    EXPECT_EQ(headless::pixel(0, 0, 0), 0x00FF00u);
    EXPECT_EQ(headless::pixel(0, kW - 1, kH - 1), 0x00FF00u);
    const int extreme[] = {INT_MIN, INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MAX};
    fillpoly(4, extreme);
    drawpoly(4, extreme);
}

TEST_F(SurfaceTest, DrawpolyIsOpenUnlessItsPointsCloseIt) {
    const int open[] = {10, 10, 60, 10, 60, 60};
    drawpoly(3, open);
    EXPECT_EQ(headless::pixel(0, 35, 10), kWhite);
    EXPECT_EQ(headless::pixel(0, 60, 35), kWhite);
    EXPECT_EQ(headless::pixel(0, 35, 35), kBlack);  // on the diagonal that would close it

    const int closed[] = {10, 10, 60, 10, 60, 60, 10, 10};
    drawpoly(4, closed);
    EXPECT_EQ(headless::pixel(0, 35, 35), kWhite);
}

TEST_F(SurfaceTest, FillpolyFillsAndOutlines) {
    setcolor(0x0000FF);
    setfillstyle(SOLID_FILL, 0xFF0000);
    const int square[] = {10, 10, 40, 10, 40, 40, 10, 40};
    fillpoly(4, square);
    EXPECT_EQ(headless::pixel(0, 25, 25), 0xFF0000u);
    for (auto p : {std::make_pair(10, 25), {40, 25}, {25, 10}, {25, 40}, {10, 10}, {40, 40}})
        EXPECT_EQ(headless::pixel(0, p.first, p.second), 0x0000FFu) << p.first << "," << p.second;
    EXPECT_EQ(headless::pixel(0, 41, 25), kBlack);
    EXPECT_EQ(headless::pixel(0, 25, 41), kBlack);

    // A concave "C": the notch stays empty.
    cleardevice();
    const int c[] = {100, 10, 160, 10, 160, 20, 120, 20, 120, 50, 160, 50, 160, 60, 100, 60};
    fillpoly(8, c);
    EXPECT_EQ(headless::pixel(0, 110, 35), 0xFF0000u);
    EXPECT_EQ(headless::pixel(0, 140, 35), kBlack);
    EXPECT_EQ(headless::pixel(0, 140, 15), 0xFF0000u);
}

TEST_F(SurfaceTest, DegeneratePolygonsAreSafe) {
    const int pts[] = {50, 50, 50, 50, 50, 50, 90, 50};
    fillpoly(0, pts);
    fillpoly(-5, pts);
    fillpoly(3, nullptr);
    drawpoly(1, pts);
    drawpoly(0, nullptr);
    EXPECT_TRUE(inked().empty());
    fillpoly(1, pts);  // one point: its pen stamp
    EXPECT_EQ(inked(), (Pixels{{50, 50}}));
    cleardevice();
    fillpoly(3, pts);  // all on one spot
    EXPECT_EQ(inked(), (Pixels{{50, 50}}));
    cleardevice();
    fillpoly(2, pts + 4);  // a flat polygon is its outline
    EXPECT_EQ(inked(), stampedLine(50, 50, 90, 50, 1, kW, kH));
}

TEST_F(SurfaceTest, EllipseOutlineHasItsHalfAxes) {
    ellipse(100, 60, 0, 360, 40, 20);
    for (auto p : {std::make_pair(140, 60), {60, 60}, {100, 40}, {100, 80}})
        EXPECT_EQ(headless::pixel(0, p.first, p.second), kWhite) << p.first << "," << p.second;
    for (auto p : {std::make_pair(141, 60), {139, 60}, {100, 39}, {100, 41}, {100, 60}})
        EXPECT_EQ(headless::pixel(0, p.first, p.second), kBlack) << p.first << "," << p.second;
    Pixels mirrored;  // the outline is symmetric about both axes through its centre
    for (auto p : inked()) mirrored.insert({200 - p.first, 120 - p.second});
    EXPECT_EQ(mirrored, inked());

    // Thickness t is t pixels across on the axes, the even band leaning outwards.
    struct Case {
        int t, inner, outer;
    };
    for (const Case& c : {Case{1, 20, 20}, Case{2, 20, 21}, Case{3, 19, 21}, Case{4, 19, 22}}) {
        SCOPED_TRACE(c.t);
        cleardevice();
        setlinestyle(SOLID_LINE, 1, c.t);
        arc(100, 60, 0, 360, 20);
        for (int x = 100; x <= 125; ++x)
            EXPECT_EQ(headless::pixel(0, x, 60),
                      (x >= 100 + c.inner && x <= 100 + c.outer) ? kWhite : kBlack)
                << x;
    }
}

TEST_F(SurfaceTest, FilledCircleAsThickRingIsADisc) {
    // What a filled canvas circle asks for: radius R/2 with thickness R.
    for (int r : {7, 8}) {
        SCOPED_TRACE(r);
        cleardevice();
        setlinestyle(SOLID_LINE, 1, r);
        arc(100, 60, 0, 360, r / 2);
        for (int x = 100 - r + 1; x <= 100 + r - 1; ++x)
            EXPECT_EQ(headless::pixel(0, x, 60), kWhite) << x;
        EXPECT_EQ(headless::pixel(0, 100 + r + 1, 60), kBlack);
    }
}

TEST_F(SurfaceTest, ArcDrawsOnlyItsAngles) {
    arc(100, 60, 0, 90, 30);  // from 3 o'clock counter-clockwise to 12 o'clock
    EXPECT_EQ(headless::pixel(0, 130, 60), kWhite);
    EXPECT_EQ(headless::pixel(0, 100, 30), kWhite);
    EXPECT_EQ(headless::pixel(0, 121, 39), kWhite);
    EXPECT_EQ(headless::pixel(0, 70, 60), kBlack);
    EXPECT_EQ(headless::pixel(0, 100, 90), kBlack);
}

TEST_F(SurfaceTest, FillellipseFillsWithFillColourAndOutlinesWithPen) {
    setcolor(0x0000FF);
    setfillstyle(SOLID_FILL, 0x00FF00);
    fillellipse(100, 60, 30, 15);
    EXPECT_EQ(headless::pixel(0, 100, 60), 0x00FF00u);
    EXPECT_EQ(headless::pixel(0, 120, 60), 0x00FF00u);
    EXPECT_EQ(headless::pixel(0, 130, 60), 0x0000FFu);
    EXPECT_EQ(headless::pixel(0, 100, 45), 0x0000FFu);
    EXPECT_EQ(headless::pixel(0, 131, 60), kBlack);
    fillellipse(10, 10, -3, 4);  // negative radius: nothing
    EXPECT_EQ(headless::pixel(0, 10, 10), kBlack);
}

TEST_F(SurfaceTest, PixelsAndColours) {
    putpixel(3, 4, COLOR(1, 2, 3));
    EXPECT_EQ(getpixel(3, 4), 0x010203u);
    EXPECT_EQ(COLOR(300, -5, 128), 0xFF0080u);
    EXPECT_EQ(RED_VALUE(COLOR(9, 8, 7)), 9);
    EXPECT_EQ(GREEN_VALUE(COLOR(9, 8, 7)), 8);
    EXPECT_EQ(BLUE_VALUE(COLOR(9, 8, 7)), 7);
    putpixel(-1, 0, kWhite);
    putpixel(kW, 0, kWhite);
    putpixel(INT_MIN, INT_MAX, kWhite);
    EXPECT_EQ(getpixel(-1, 0), 0u);
    EXPECT_EQ(getpixel(kW, kH), 0u);
    EXPECT_EQ(inked(), (Pixels{{3, 4}}));

    setactivepage(2);
    putpixel(5, 5, kWhite);
    setactivepage(7);  // no such page: the active page stays 2
    EXPECT_EQ(getactivepage(), 2);
    EXPECT_EQ(headless::pixel(2, 5, 5), kWhite);
    EXPECT_EQ(headless::pixel(0, 5, 5), kBlack);
    EXPECT_EQ(getvisualpage(), 0);
}

TEST(SurfaceWindow, SizesAndClosing) {
    headless::reset();
    EXPECT_EQ(getwindowwidth(), 0);
    line(0, 0, 10, 10);  // before any window: nothing to draw on, nothing breaks
    EXPECT_EQ(initwindow(-1, -1, "x"), 0);
    EXPECT_EQ(getwindowwidth(), 1300);
    EXPECT_EQ(getwindowheight(), 700);
    EXPECT_EQ(initwindow(1200, 600, "PLOT GRAPH"), 0);
    EXPECT_EQ(getwindowwidth(), 1200);
    EXPECT_EQ(getwindowheight(), 600);
    closegraph(ALL_WINDOWS);
    EXPECT_EQ(getwindowwidth(), 0);
    EXPECT_EQ(headless::pixel(0, 0, 0), 0u);
    headless::reset();
}
