// Drawing primitives: text variants and metrics, polygons, ellipses, circles, lines, pages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "canvas_fixture.h"

namespace {

// Each primitive against the surface calls it is made of, drawn on a clean shown page.
class PrimitiveTest : public CanvasTest {
protected:
    // Compares two captures of the shown page, each started by a repaint that wipes earlier
    // drawing. The middle capture shows that the primitive left a mark, since two blank pages
    // would also match. It also has the canvas compose the frame it owes before the reference
    // draws, so that this frame cannot cover the raw surface calls.
    void expectSame(const std::function<void()>& primitive,
                    const std::function<void()>& reference) {
        canvas::repaint();
        primitive();
        const support::Frame drawn = support::capture();
        canvas::repaint();
        EXPECT_NE(drawn, support::capture()) << "the primitive drew nothing";
        setactivepage(0);
        reference();
        EXPECT_EQ(drawn, support::capture());
    }
};

TEST_F(PrimitiveTest, TextVariantsTruncateTheirPosition) {
    // The x and y are where the surface call must put the text. Truncation is toward zero: 10.9
    // gives 10 and -3.7 gives -3, where rounding down would give -4.
    struct Case {
        const char* name;
        std::function<void()> draw;
        int x, y;
    } cases[] = {
        {"Position", [] { canvas::drawText(Position(10.9, -3.7), "Tg", kRed); }, 10, -3},
        {"floats", [] { canvas::drawText(20.99f, 30.5f, "Tg", kRed); }, 20, 30},
        {"top-left",
         [] {
             canvas::drawText(XPoint{40, 50}, "Tg", kRed);
         },
         40, 50},
        {"centred",
         [] {
             // The same point as in the case above, but a std::string selects the overload that
             // centres the text. The expected corner is 8 pixels left and 8 up: half of the text
             // height of 16 takes y from 50 to 42.
             canvas::drawText(XPoint{40, 50}, std::string("Tg"), kRed);
         },
         32, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSame(c.draw, [&] {
            setcolor(kRed);
            outtextxy(c.x, c.y, "Tg");
        });
    }
}

TEST_F(PrimitiveTest, TextMetrics) {
    for (const char* t : {"", "A", "ABC DEF"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(canvas::textWidth(std::string(t)), textwidth(t));
        EXPECT_EQ(canvas::textHeight(), 16);
        EXPECT_EQ(canvas::textDescent(), 0);
    }
    EXPECT_EQ(canvas::textWidth('W'), textwidth("W"));
}

TEST_F(PrimitiveTest, PolygonOutlineRepeatsTheFirstPoint) {
    const XPoint square[4] = {{50, 50}, {50, 150}, {150, 150}, {150, 50}};
    // drawpoly joins only the points it is given, so an outline of four corners needs five points,
    // the last equal to the first.
    expectSame([&] { canvas::drawPolygon(square, 4, kGreen, false, 2, 0); },
               [] {
                   const int xy[10] = {50, 50, 50, 150, 150, 150, 150, 50, 50, 50};
                   setcolor(kGreen);
                   setlinestyle(SOLID_LINE, 1, 2);
                   drawpoly(5, xy);
               });
    // fillpoly closes the shape itself and gets just the four corners. Fill and border are
    // separate surface settings, and both must take the one colour passed in.
    expectSame([&] { canvas::drawPolygon(square, 4, kGreen, true, 2, 0); },
               [] {
                   const int xy[8] = {50, 50, 50, 150, 150, 150, 150, 50};
                   setcolor(kGreen);
                   setfillstyle(SOLID_FILL, kGreen);
                   setlinestyle(SOLID_LINE, 1, 2);
                   fillpoly(4, xy);
               });
}

TEST_F(PrimitiveTest, LargePolygonsAreNotLimitedInSize) {
    std::vector<XPoint> zigzag;
    std::vector<int> xy;
    // The points run from x = 10 to 309 with y alternating between 200 and 100, so the whole
    // zigzag fits on the canvas and no part of the comparison is lost to clipping.
    for (int k = 0; k < 300; ++k) {
        XPoint p{static_cast<int16_t>(10 + k), static_cast<int16_t>(k % 2 ? 100 : 200)};
        zigzag.push_back(p);
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    // The closing point (10, 200) makes 301 pairs, which is the count drawpoly is given below.
    xy.push_back(zigzag[0].x);
    xy.push_back(zigzag[0].y);
    expectSame([&] { canvas::drawPolygon(zigzag.data(), 300, kBlue, false, 2, 0); },
               [&] {
                   setcolor(kBlue);
                   setlinestyle(SOLID_LINE, 1, 2);
                   drawpoly(301, xy.data());
               });
}

TEST_F(PrimitiveTest, EllipseHalvesItsSizes) {
    expectSame(
        [] {
            // The sizes are a full width and height, and the surface takes radii. Integer division
            // drops the odd pixel: 7 / 2 = 3, and in the filled case 41 / 2 = 20.
            canvas::drawEllipse(XPoint{200, 150}, 7, 7, kRed, false, 2, 0);
        },
        [] {
            setcolor(kRed);
            setlinestyle(SOLID_LINE, 1, 2);
            ellipse(200, 150, 0, 360, 3, 3);
        });
    expectSame(
        [] {
            canvas::drawEllipse(XPoint{200, 150}, 41, 20, kRed, true, 2, 0);
        },
        [] {
            setcolor(kRed);
            setfillstyle(SOLID_FILL, kRed);
            setlinestyle(SOLID_LINE, 1, 2);
            fillellipse(200, 150, 20, 10);
        });
}

TEST_F(PrimitiveTest, CircleIsCentredOnItsPoint) {
    expectSame(
        [] {
            // Unlike the ellipse's sizes, this 20 is already a radius and reaches arc unchanged.
            canvas::drawCircle(XPoint{200, 150}, 20, kBlack, false, 3, 0);
        },
        [] {
            setcolor(kBlack);
            setlinestyle(SOLID_LINE, 1, 3);
            arc(200, 150, 0, 360, 20);
        });
    // Filled: a ring of half the radius, as thick as the radius.
    expectSame(
        [] {
            // A radius of 21 gives a ring at 21 / 2 = 10 drawn with a pen 21 wide, which covers
            // the disc from its centre outwards. The thickness of 3 passed in plays no part when
            // filling.
            canvas::drawCircle(XPoint{200, 150}, 21, kBlack, true, 3, 0);
        },
        [] {
            setcolor(kBlack);
            setlinestyle(SOLID_LINE, 1, 21);
            arc(200, 150, 0, 360, 10);
        });
}

TEST_F(PrimitiveTest, LinesAndPoints) {
    expectSame(
        [] {
            canvas::drawLine(XPoint{10, 10}, XPoint{300, 200}, kRed, 5);
        },
        [] {
            setcolor(kRed);
            setlinestyle(SOLID_LINE, 1, 5);
            line(10, 10, 300, 200);
        });
    // Despite its name, imprintLine draws on the current page, here the shown one, and leaves no
    // lasting mark.
    expectSame([] { canvas::imprintLine(10, 200, 300, 10, kBlue, 1); },
               [] {
                   setcolor(kBlue);
                   setlinestyle(SOLID_LINE, 1, 1);
                   line(10, 200, 300, 10);
               });
    // (155, 105) is the midpoint of the line from (10, 200) to (300, 10), so a line on the
    // background page would have coloured this pixel.
    EXPECT_EQ(headless::pixel(2, 155, 105), kWhite);  // not on the background
    expectSame([] { canvas::drawPoint(XPoint{7, 9}, kGreen); }, [] { putpixel(7, 9, kGreen); });
}

TEST_F(PrimitiveTest, PrimitivesFollowTheCurrentPage) {
    // During an imprint the current page is the background.
    struct Stamp : Sprite {
        // paint names no page, so the same code lands on whichever page the canvas has made
        // current.
        void paint(Pose*) override { canvas::drawPoint(XPoint{3, 3}, kRed); }
    } stamp;
    // Passing false asks for no repaint, which lets the checks below see the background changed
    // while the shown page is still white.
    stamp.imprint(false);
    EXPECT_EQ(headless::pixel(2, 3, 3), kRed);
    EXPECT_EQ(shown(3, 3), kWhite);  // reaches the screen with the next repaint
    canvas::repaint();
    EXPECT_EQ(shown(3, 3), kRed);
    // Between repaints the current page is the shown one.
    canvas::drawPoint(XPoint{5, 5}, kBlue);
    // The point exists on the shown page only, so the next repaint would wipe it, unlike the red
    // one on the background.
    EXPECT_EQ(shown(5, 5), kBlue);
    EXPECT_EQ(headless::pixel(2, 5, 5), kWhite);
}

}  // namespace
