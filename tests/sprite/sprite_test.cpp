// Sprites: defaults, moves and turns, scale, face, repaint flags, the pen, copies,
// composites.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "canvas_fixture.h"
#include "circle.h"
#include "composite.h"
#include "line.h"
#include "rectangle.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEps = 1e-9;  // pose arithmetic on small values

using SpriteTest = CanvasTest;

// Compares with a tolerance because turns and scales go through floating-point arithmetic. A
// failure is not fatal, so the calling test carries on.
void expectOrigin(Sprite& s, double x, double y) {
    Position o = s.getOrigin();
    EXPECT_NEAR(o.x, x, kEps);
    EXPECT_NEAR(o.y, y, kEps);
}

TEST_F(SpriteTest, InitNumbersSpritesAndSetsDefaults) {
    Sprite a;
    Sprite b(10, 20);
    // Creating b raised the shared maximum by one, so a is now one below it. Comparing against the
    // maximum keeps the test free of how many sprites were made earlier.
    EXPECT_EQ(a.getZIndex(), Sprite::max_z_index - 1);
    EXPECT_EQ(b.getZIndex(), Sprite::max_z_index);
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(b.getColor(), kBlack);
    EXPECT_FALSE(b.getFill());
    EXPECT_FALSE(b.isPenDown());
    expectOrigin(b, 10, 20);
}

TEST_F(SpriteTest, RotateMoveAndForwardFollowTheirFrames) {
    Sprite s(100, 100);
    s.rotate(kPi / 2);
    expectOrigin(s, 100, 100);  // turns about its own origin
    s.move(10, 0);
    // Despite the quarter turn the shift still goes along the screen's x: 100 + 10 = 110.
    expectOrigin(s, 110, 100);  // shift in the parent's frame
    s.forward(10);
    // After a turn of pi / 2 the sprite's own x axis is (0, 1), so forward(10) changes y from 100
    // to 110 and leaves x alone.
    expectOrigin(s, 110, 110);  // its x axis now points down
    s.moveTo(5, 6);
    expectOrigin(s, 5, 6);
    EXPECT_NEAR(s.getX(), 5, kEps);
    EXPECT_NEAR(s.getY(), 6, kEps);
}

// left and right take degrees while getOrientation answers in radians. With y pointing down,
// left(90) gives -pi / 2, and right(180) from there gives +pi / 2.
TEST_F(SpriteTest, LeftIsCounterClockwiseOnScreen) {
    Sprite s(0, 0);
    s.left(90);
    EXPECT_NEAR(s.getOrientation(), -kPi / 2, kEps);
    s.right(180);
    EXPECT_NEAR(s.getOrientation(), kPi / 2, kEps);
    // The result is a direction, not an angle: the cosine and sine of the orientation, here (0,
    // 1).
    Position head = s.getAtan2();
    EXPECT_NEAR(head.x, 0, kEps);
    EXPECT_NEAR(head.y, 1, kEps);
}

// setScale(2) twice still leaves 2; scale(2) twice then multiplies it to 2 * 2 * 2 = 8. The origin
// stays put throughout.
TEST_F(SpriteTest, ScaleMultipliesSetScaleReplaces) {
    Sprite s(50, 50);
    s.setScale(2);
    s.setScale(2);
    EXPECT_NEAR(s.getScale(), 2, kEps);
    s.scale(2);
    s.scale(2);
    EXPECT_NEAR(s.getScale(), 8, kEps);
    expectOrigin(s, 50, 50);
}

TEST_F(SpriteTest, FaceTurnsTowardsAPointOrASprite) {
    Sprite s(100, 100);
    s.face(100, 200);
    EXPECT_NEAR(s.getOrientation(), kPi / 2, kEps);
    Sprite target(0, 100);
    s.face(target);
    // Straight left is both pi and -pi, and rounding may give either sign, so the magnitude is
    // compared.
    EXPECT_NEAR(std::fabs(s.getOrientation()), kPi, kEps);
}

// Passing false changes the state but leaves composing to a later repaint, so the counter must
// stand still through the whole series.
TEST_F(SpriteTest, FalseRepaintFlagsDoNotRepaint) {
    CountingSprite counter;
    Sprite s(100, 100);
    int before = counter.count();
    s.face(0, 0, false);
    s.rotate(1, false);
    s.move(1, 1, false);
    s.moveTo(3, 3, false);
    s.scale(2, false);
    s.setScale(1, false);
    s.setColor(kRed, false);
    s.setFill(true, false);
    s.imprint(false);
    EXPECT_EQ(counter.count(), before);
    // The control: the same kind of call without the flag repaints exactly once, which also proves
    // that the counter notices repaints.
    s.move(1, 1);
    EXPECT_EQ(counter.count(), before + 1);
}

TEST_F(SpriteTest, PenDownMoveLeavesABlackTraceOfWidthTwo) {
    Circle c(100, 100, 5);
    c.setColor(COLOR("red"));
    c.penDown(true);
    CountingSprite counter;
    int before = counter.count();
    // The flag covers the move itself. The check below asks for more than before, not an exact
    // number, since the trace line brings its own repaints.
    c.move(100, 0, false);
    EXPECT_GT(counter.count(), before);  // the temporary trace line repaints anyway
    c.penUp(true);
    c.move(0, 100);
    // Trace from (100, 100) to (200, 100) on the background, black whatever the sprite's colour.
    EXPECT_EQ(headless::pixel(2, 150, 100), kBlack);
    EXPECT_EQ(shown(150, 100), kBlack);
    // Column 150 is crossed by the trace alone: the circle, 5 in radius, has moved on to (200,
    // 200).
    int thickness = count(kBlack, 150, 90, 150, 110);
    EXPECT_EQ(thickness, 2);
    // Pen up: the second move left nothing.
    EXPECT_EQ(headless::pixel(2, 200, 150), kWhite);
}

TEST_F(SpriteTest, CopyTakesTheZIndexAndPaintsJustAfter) {
    Rectangle a(100, 100, 40, 40);  // x 80..120
    a.setFill(true);
    a.setColor(COLOR("red"));
    Rectangle over(140, 100, 40, 40);  // x 120..160
    over.setColor(COLOR("blue"));
    over.setFill(true);
    Rectangle copy(a);
    EXPECT_EQ(copy.getZIndex(), a.getZIndex());
    copy.setColor(COLOR("green"));
    // The copy now overlaps its source over x 90 to 120 and the blue rectangle over 120 to 130, so
    // the three probes below tell the whole paint order.
    copy.moveTo(110, 100);               // x 90..130
    EXPECT_EQ(shown(100, 100), kGreen);  // above its source
    EXPECT_EQ(shown(126, 100), kBlue);   // still under the later sprite
    // Left of the copy's edge at 90, so the source itself still shows.
    EXPECT_EQ(shown(84, 100), kRed);
}

TEST_F(SpriteTest, AssignmentHidesThenCopiesAndResorts) {
    Rectangle target(100, 100, 40, 40);
    target.setFill(true);
    target.setColor(COLOR("red"));
    Rectangle middle(100, 100, 40, 40);
    middle.setFill(true);
    middle.setColor(COLOR("blue"));
    Rectangle source(300, 100, 40, 40);
    source.setFill(true);
    source.setColor(COLOR("green"));
    source.hide();
    source.show();

    // Assignment changes the sort key of a sprite that is already listed, so its place in the
    // paint order has to be updated along with its fields.
    target = source;  // takes source's z-index (above middle) and its geometry
    EXPECT_EQ(target.getZIndex(), source.getZIndex());
    EXPECT_EQ(shown(100, 100), kBlue);  // target has left (100, 100) and hid on the way
    // Back over middle: with the old order kept, blue would cover the target and the next check
    // would fail.
    target.moveTo(100, 100);
    EXPECT_EQ(shown(100, 100), kGreen);  // re-sorted: now above middle
}

TEST_F(SpriteTest, CompositePaintsItsPartsUnderItsPose) {
    Composite group(100, 100);
    // A part's coordinates are relative to its composite, so (0, 0) paints at (100, 100).
    Rectangle part(0, 0, 20, 20, &group);
    part.setFill(true);
    canvas::repaint();
    EXPECT_EQ(shown(100, 100), kBlack);
    // The part spans 20 pixels, so a shift of 50 takes it clear of its old place: the first probe
    // must be repainted white, the second black.
    group.move(50, 0);
    EXPECT_EQ(shown(100, 100), kWhite);
    EXPECT_EQ(shown(150, 100), kBlack);
    group.hide();
    EXPECT_EQ(shown(150, 100), kWhite);
}

TEST_F(SpriteTest, PartDestroyedBeforeItsComposite) {
    Composite group(100, 100);
    {
        Line l(-10, 0, 10, 0, &group);
        Circle c(0, 0, 5, &group);
        // Passing the composite to the constructor registers the part, and its destructor has to
        // take it off the list again.
        EXPECT_EQ(group.getParts().size(), 2u);
        EXPECT_EQ(l.getOwner(), &group);
    }
    EXPECT_TRUE(group.getParts().empty());
    canvas::repaint();  // would touch destroyed parts if they were still listed
    // This pixel is on both the line, x 90 to 110, and the circle's left edge, 100 - 5, so a
    // leftover of either would show.
    EXPECT_EQ(shown(95, 100), kWhite);
}

TEST_F(SpriteTest, CompositeDestroyedBeforeItsParts) {
    auto group = std::make_unique<Composite>(100, 100);
    Line l(-10, 0, 10, 0, group.get());
    // The composite does not own its parts' memory. Its destruction must clear their owner
    // pointer, or the line would be left pointing at a dead object when it is hidden and later
    // destroyed.
    group.reset();
    EXPECT_EQ(l.getOwner(), nullptr);
    l.hide();  // repaints; the line is not top-level, so nothing shows
    EXPECT_EQ(shown(100, 100), kWhite);
}

TEST_F(SpriteTest, PartMovedToAnotherComposite) {
    Composite first(100, 100);
    Composite second(200, 100);
    Line l(-10, 0, 10, 0, &first);
    // A part has one owner at a time: adding it here removes it from the first composite,
    // otherwise it would be painted under both poses.
    second.addPart(&l);
    EXPECT_TRUE(first.getParts().empty());
    EXPECT_EQ(l.getOwner(), &second);
    canvas::repaint();
    EXPECT_EQ(shown(100, 100), kWhite);
    EXPECT_EQ(shown(200, 100), kBlack);
}

TEST_F(SpriteTest, CompositeCannotContainItself) {
    Composite outer(100, 100);
    Composite inner(10, 0, &outer);
    Line l(-5, 0, 5, 0, &inner);
    // This would close a loop, outer to inner to outer, and the next line the shortest loop of
    // all. Both calls must leave the tree as it was, because painting walks down through the parts
    // and would not end on a cycle.
    inner.addPart(&outer);
    outer.addPart(&outer);
    EXPECT_EQ(outer.getOwner(), nullptr);
    // Still just inner.
    EXPECT_EQ(outer.getParts().size(), 1u);
    canvas::repaint();  // terminates
    // Nested poses add up: 100 from outer and 10 from inner put the line's middle at x 110.
    EXPECT_EQ(shown(110, 100), kBlack);
}

TEST_F(SpriteTest, NanZIndexSortsAboveEveryNumber) {
    Rectangle a(100, 100, 40, 40);
    a.setFill(true);
    a.setColor(COLOR("red"));
    Rectangle b(100, 100, 40, 40);
    b.setFill(true);
    b.setColor(COLOR("blue"));
    // With a plain less-than, NaN compares as equal to every number and breaks the ordering that
    // sorting relies on. Giving it a fixed place at the top keeps the order defined, and lifts a
    // over the later b.
    a.setZIndex(std::nanf(""));
    EXPECT_EQ(shown(100, 100), kRed);
    // Even a huge finite value stays below NaN.
    b.setZIndex(1e30f);
    EXPECT_EQ(shown(100, 100), kRed);
    b.setZIndex(std::nanf(""));  // last among equals
    EXPECT_EQ(shown(100, 100), kBlue);
}

TEST_F(SpriteTest, PrintSaysUndefined) {
    Sprite s;
    // Capture has to start before the call, and reading the text back ends it.
    testing::internal::CaptureStdout();
    s.print("forward");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "forward Undefined.\n");
}

}  // namespace
