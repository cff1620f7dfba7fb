// Shapes as drawn: rectangles, polygons, lines, circles and text, pixel for pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "canvas_fixture.h"
#include "circle.h"
#include "line.h"
#include "polygon.h"
#include "rectangle.h"
#include "text.h"

namespace {

using ShapeTest = CanvasTest;

// The rectangle is placed by its centre, so an 80 x 20 box at (100, 50) reaches 40 pixels left and
// right and 10 up and down: x 60 to 140, y 40 to 60. The corner order is pinned too: top left,
// bottom left, bottom right, top right, with y growing downwards.
TEST_F(ShapeTest, RectangleCornersLandOnTheirPixels) {
    Rectangle r(100, 50, 80, 20);
    const std::vector<Position>& v = r.getVertices();
    // Fatal on purpose: the call below reads four vertices through the raw pointer, so a shorter
    // vector must stop the test here.
    ASSERT_EQ(v.size(), 4u);
    XPoint corners[4];
    r.getPose().compute_res_vertex(corners, v.data(), 4);
    const int expected[4][2] = {{60, 40}, {60, 60}, {140, 60}, {140, 40}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(corners[k].x, expected[k][0]);
        EXPECT_EQ(corners[k].y, expected[k][1]);
    }
    // Outline on all four sides, inside left white.
    EXPECT_EQ(shown(60, 50), kBlack);
    EXPECT_EQ(shown(140, 50), kBlack);
    EXPECT_EQ(shown(100, 40), kBlack);
    EXPECT_EQ(shown(100, 60), kBlack);
    EXPECT_EQ(shown(100, 50), kWhite);
    // Four pixels beyond the left and right edges, which bounds how far the outline may spread
    // outwards.
    EXPECT_EQ(shown(56, 50), kWhite);
    EXPECT_EQ(shown(144, 50), kWhite);
}

// A negative size stands for "not given": the width then becomes 10 and the height copies the
// resulting width. So (30, -1) gives 30 x 30 and (-1, -1) gives 10 x 10. Zero is a real size and
// is kept, as (7, 0) shows.
TEST_F(ShapeTest, RectangleSizeDefaults) {
    struct Case {
        double w, h, width, height;
    } cases[] = {{-1, -1, 10, 10}, {30, -1, 30, 30}, {-1, 4, 10, 4}, {7, 0, 7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        Rectangle r(200, 150, c.w, c.h);
        EXPECT_EQ(r.getWidth(), c.width);
        EXPECT_EQ(r.getHeight(), c.height);
    }
}

TEST_F(ShapeTest, FilledRedRectangleIsASolidBlock) {
    Rectangle r(100, 50, 80, 20);
    r.setFill(true);
    r.setColor(COLOR("red"));
    // Both bounds of the counted area are inclusive, so 61 to 139 is 79 columns and 41 to 59 is 19
    // rows.
    EXPECT_EQ(count(kRed, 61, 41, 139, 59), 79 * 19);
    // The same block with its border, 81 x 21 pixels: the outline must take the fill's colour,
    // with no black left on the edge.
    EXPECT_EQ(count(kRed, 60, 40, 140, 60), 81 * 21);
    EXPECT_EQ(shown(100, 36), kWhite);
}

TEST_F(ShapeTest, PolygonOutlineIsClosed) {
    // Corners are offsets from the polygon's origin. At (200, 150) they land on (200, 110), (240,
    // 190) and (160, 190), and the three black probes below are the midpoints of the sides.
    const double triangle[3][2] = {{0, -40}, {40, 40}, {-40, 40}};
    Polygon p(200, 150, triangle, 3);
    // The closing edge, from the last corner back to the first.
    EXPECT_EQ(shown(180, 150), kBlack);
    EXPECT_EQ(shown(200, 190), kBlack);
    EXPECT_EQ(shown(220, 150), kBlack);
    // An inside point: a polygon is an outline until setFill is called.
    EXPECT_EQ(shown(200, 160), kWhite);
}

// A line's origin is the midpoint of its ends, here (50, 25), yet getStart and getEnd still answer
// with the coordinates it was built from.
TEST_F(ShapeTest, LineEndsAndOrigin) {
    Line l(0, 0, 100, 50);
    EXPECT_EQ(l.getOrigin().x, 50);
    EXPECT_EQ(l.getOrigin().y, 25);
    Position s = l.getStart();
    Position e = l.getEnd();
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(e.x, 100);
    EXPECT_EQ(e.y, 50);
    Pose shift(10, 20);  // whole numbers make a translation
    // The given pose is applied on top of the line's own: (100, 50) shifted by (10, 20) is (110,
    // 70).
    EXPECT_EQ(l.getEnd(&shift).x, 110);
    EXPECT_EQ(l.getEnd(&shift).y, 70);
    EXPECT_EQ(shown(100, 50), kBlack);
    EXPECT_EQ(shown(50, 25), kBlack);
    // This point continues the line's slope past its end, so it would turn black if the line
    // overshot.
    EXPECT_EQ(shown(110, 55), kWhite);
}

TEST_F(ShapeTest, SetThicknessDrawsAtOnceAndIgnoresNonPositive) {
    Line l(50, 100, 350, 100);
    CountingSprite counter;
    int before = counter.count();
    // Zero and negative widths are ignored, leaving the default of 2.
    for (double t : {0.0, -3.0}) {
        l.setThickness(t);
        EXPECT_EQ(l.getThickness(), 2);
    }
    l.setThickness(3.9);
    // The getter keeps the fraction, while the column counted below is 3 pixels thick: 3.9 is cut,
    // not rounded, when drawn.
    EXPECT_EQ(l.getThickness(), 3.9);
    EXPECT_EQ(counter.count(), before);  // no repaint
    EXPECT_EQ(count(kBlack, 200, 90, 200, 110), 3);
    // A full repaint must give the same 3 pixels as the immediate drawing did.
    canvas::repaint();
    EXPECT_EQ(count(kBlack, 200, 90, 200, 110), 3);
    l.reset(50, 100, 350, 100);  // back to 2
    EXPECT_EQ(l.getThickness(), 2);
    // Going from 3 pixels to 2 also shows that the wider line was erased.
    EXPECT_EQ(count(kBlack, 200, 90, 200, 110), 2);
}

// The same ellipse drawn straight on the surface, for comparison.
support::Frame referenceEllipse(int x, int y, int r, bool filled) {
    // Drawn past the canvas, so only once it has composed the frame it owes.
    canvas::flush();
    // The pen set up here has to match a fresh sprite's, black and 2 wide, or the comparison would
    // fail for reasons unrelated to the radius.
    setactivepage(0);
    setcolor(kBlack);
    setfillstyle(SOLID_FILL, kBlack);
    setlinestyle(SOLID_LINE, 1, 2);
    if (filled)
        fillellipse(x, y, r, r);
    else
        ellipse(x, y, 0, 360, r, r);
    // A 41 x 41 cut around the centre. For (200, 150) it is the same region the circle test
    // captures, 180 to 220 by 130 to 170.
    return support::capture().region(x - 20, y - 20, x + 20, y + 20);
}

// The scaled radius loses its fraction: 12.9 draws as 12, and 5 at scale 1.5 is 7.5 and draws as
// 7, not 8. Radius 0 must match an ellipse of radius 0.
TEST_F(ShapeTest, CircleRadiusIsTruncatedToWholePixels) {
    struct Case {
        double radius;
        double scale;
        int drawn;
        bool filled;
    } cases[] = {{12.9, 1, 12, false},
                 {7.5, 1, 7, false},
                 {7.5, 1, 7, true},
                 {5, 1.5, 7, true},
                 {0, 1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << " at scale " << c.scale);
        support::Frame drawn;
        {
            // The inner scope destroys the circle before the reference is drawn, so the two cannot
            // overlap in the second capture.
            Circle circle(200, 150, c.radius);
            circle.setScale(c.scale);
            circle.setFill(c.filled);
            drawn = support::capture().region(180, 130, 220, 170);
        }
        EXPECT_EQ(drawn, referenceEllipse(200, 150, c.drawn, c.filled));
        // The reference ellipse belongs to no sprite, so the next case begins on a restarted
        // canvas.
        restart();
    }
}

// For a point at y 200 the glyphs must stay within rows 192 to 207, and the left edge is the
// point's x less half the text width.
TEST_F(ShapeTest, TextIsCentredEightPixelsAboveItsPoint) {
    const std::string message = "HELLO WORLD";
    int w = canvas::textWidth(message);
    {
        Text t(300, 200, message);
        EXPECT_EQ(count(kBlack, 0, 0, kWidth - 1, 191), 0);
        EXPECT_EQ(count(kBlack, 0, 208, kWidth - 1, kHeight - 1), 0);
        EXPECT_EQ(count(kBlack, 0, 0, 300 - w / 2 - 1, kHeight - 1), 0);
        // The three checks above would also pass on an empty page; this one proves that something
        // was drawn.
        EXPECT_GT(count(kBlack, 0, 192, kWidth - 1, 207), 0);
    }
    support::Frame withText;
    {
        Text t(300, 200, message);
        t.rotate(1.0);  // text ignores rotation
        withText = support::capture().region(200, 180, 399, 220);
    }
    canvas::flush();  // drawn past the canvas, so only once it has composed what it owes
    setactivepage(0);
    setcolor(kBlack);
    // The start repeats the sprite's own placement, including the integer halving of w, so an odd
    // width rounds the same way in both pictures.
    outtextxy(300 - w / 2, 192, message.c_str());
    EXPECT_EQ(withText, support::capture().region(200, 180, 399, 220));
}

TEST_F(ShapeTest, SetMessageRepaints) {
    Text t(200, 100, "A");
    CountingSprite counter;
    int before = counter.count();
    t.setMessage("LONGER TEXT");
    EXPECT_EQ(counter.count(), before + 1);
    EXPECT_EQ(t.getMessage(), "LONGER TEXT");
    int w = canvas::textWidth(t.getMessage());
    // An 8 x 16 box at the left end of the new text. The single "A" sat near x 200, so ink here
    // means the message was centred again for its new width.
    EXPECT_GT(count(kBlack, 200 - w / 2, 92, 200 - w / 2 + 7, 107), 0);
}

TEST_F(ShapeTest, NumbersAreFormattedWithSixSignificantDigits) {
    // The expected strings follow printf's %g: trailing zeros go, 0.0001 stays fixed but 0.00001
    // turns to an exponent, and 1234567 is rounded to 1.23457e+06. The product of two huge values
    // overflows to minus infinity.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.1 + 0.2, "0.3"},
        {1.0, "1"},
        {3.14159265, "3.14159"},
        {100, "100"},
        {0.5, "0.5"},
        {-2.25, "-2.25"},
        {2.0 / 3, "0.666667"},
        {0.0001, "0.0001"},
        {123456, "123456"},
        {1234567, "1.23457e+06"},
        {0.00001, "1e-05"},
        {0, "0"},
        {-1e300 * 1e300, "-inf"},
        {std::nan(""), "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text t(200, 100, c.value);
        EXPECT_EQ(t.getMessage(), c.text);
        t.reset(10, 10, c.value);  // the reset overload agrees
        EXPECT_EQ(t.getMessage(), c.text);
    }
}

TEST_F(ShapeTest, HiddenShapesDrawAndImprintNothing) {
    Rectangle r(100, 100, 20, 20);
    Line l(200, 50, 300, 50);
    Circle c(300, 200, 10);
    Text t(100, 250, "HIDDEN");
    // The calls go through the base pointer, so the shapes' own overrides have to respect the
    // hidden state.
    for (Sprite* s : {static_cast<Sprite*>(&r), static_cast<Sprite*>(&l), static_cast<Sprite*>(&c),
                      static_cast<Sprite*>(&t)}) {
        s->setFill(true);
        s->hide();
        s->imprint();
    }
    // Covers the whole canvas, so a stray pixel from any of the four shapes, drawn or imprinted,
    // fails the test.
    EXPECT_EQ(count(kWhite, 0, 0, kWidth - 1, kHeight - 1), kWidth * kHeight);
}

TEST_F(ShapeTest, DefaultConstructedShapes) {
    Rectangle r;
    Line l;
    Circle c;
    Text t;
    Polygon p;
    EXPECT_EQ(r.getWidth(), 0);
    EXPECT_EQ(t.getMessage(), "");
    EXPECT_EQ(c.getRadius(), 0);
    // A polygon made without arguments sits in the middle of the canvas and has no corners, a
    // state that must survive being painted and destroyed.
    EXPECT_EQ(p.getOrigin().x, kWidth / 2);
    EXPECT_EQ(p.getOrigin().y, kHeight / 2);
    EXPECT_TRUE(p.getVertices().empty());
}

}  // namespace
