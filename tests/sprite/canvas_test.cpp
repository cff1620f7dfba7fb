// The canvas: registry order, repaints and frames, imprints, close and init, waits, random
// numbers, the no-canvas fatal path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "canvas_fixture.h"
#include "circle.h"
#include "line.h"
#include "rectangle.h"
#include "text.h"

namespace {

using CanvasRepaint = CanvasTest;

TEST_F(CanvasRepaint, EmptyRegistryShowsTheBackground) {
    EXPECT_EQ(count(kWhite, 0, 0, kWidth - 1, kHeight - 1), kWidth * kHeight);
    {
        Rectangle r(100, 100, 40, 40);
        r.setFill(true);
        r.imprint();
    }
    canvas::repaint();
    EXPECT_EQ(shown(100, 100), kBlack);
    EXPECT_EQ(shown(10, 10), kWhite);
    EXPECT_EQ(support::capture(0), support::capture(2));
}

TEST_F(CanvasRepaint, LaterSpritesArePaintedOnTop) {
    Rectangle first(100, 100, 60, 60);
    first.setColor(COLOR("red"));
    first.setFill(true);
    Rectangle second(120, 100, 60, 60);
    second.setColor(COLOR("blue"));
    second.setFill(true);
    EXPECT_LT(first.getZIndex(), second.getZIndex());
    EXPECT_EQ(shown(110, 100), kBlue);  // overlap
    EXPECT_EQ(shown(80, 100), kRed);
}

TEST_F(CanvasRepaint, EqualZIndexKeepsInsertionOrder) {
    Rectangle a(100, 100, 60, 60);
    a.setColor(COLOR("red"));
    a.setFill(true);
    Rectangle b(100, 100, 60, 60);
    b.setColor(COLOR("blue"));
    b.setFill(true);
    Rectangle c(100, 100, 60, 60);
    c.setColor(COLOR("green"));
    c.setFill(true);
    // All three at one z-index: the order of re-insertion decides.
    c.setZIndex(50);
    a.setZIndex(50);
    b.setZIndex(50);
    EXPECT_EQ(shown(100, 100), kBlue);
    // Equal to the top one puts a sprite on top again.
    a.setZIndex(50);
    EXPECT_EQ(shown(100, 100), kRed);
}

TEST_F(CanvasRepaint, SetZIndexResortsWithOneRepaint) {
    for (bool reference : {true, false}) {
        SCOPED_TRACE(reference ? "reference repaint" : "lazy repaint");
        ReferenceRepaint mode(reference);
        restart();
        Rectangle low(100, 100, 60, 60);
        low.setColor(COLOR("red"));
        low.setFill(true);
        Rectangle high(100, 100, 60, 60);
        high.setColor(COLOR("blue"));
        high.setFill(true);
        CountingSprite counter;
        int before = counter.count();
        low.setZIndex(high.getZIndex() + 1);
        EXPECT_EQ(counter.count() - before, 1);
        EXPECT_EQ(shown(100, 100), kRed);
        EXPECT_FLOAT_EQ(low.getZIndex(), high.getZIndex() + 1);
    }
}

TEST_F(CanvasRepaint, HideShowAndDestroyChangeTheNextFrame) {
    auto r = std::make_unique<Rectangle>(200, 150, 50, 50);
    r->setFill(true);
    EXPECT_EQ(shown(200, 150), kBlack);
    r->hide();
    EXPECT_EQ(shown(200, 150), kWhite);
    r->show();
    EXPECT_EQ(shown(200, 150), kBlack);
    r.reset();
    EXPECT_EQ(shown(200, 150), kWhite);
}

TEST_F(CanvasRepaint, FrameFoldsChangesIntoOneRepaint) {
    for (bool reference : {true, false}) {
        SCOPED_TRACE(reference ? "reference repaint" : "lazy repaint");
        ReferenceRepaint mode(reference);
        restart();
        CountingSprite counter;
        Rectangle a(100, 100, 40, 40);
        a.setFill(true);
        Rectangle b(300, 100, 40, 40);
        b.setFill(true);
        b.hide();
        int before = counter.count();

        canvas::beginFrame();
        a.hide();
        b.show();
        a.move(0, 50);
        Circle c(200, 200, 10);
        EXPECT_EQ(counter.count(), before);
        EXPECT_EQ(shown(100, 100), kBlack);  // nothing reaches the screen yet
        EXPECT_EQ(shown(300, 100), kWhite);
        canvas::endFrame();

        EXPECT_EQ(counter.count() - before, 1);
        EXPECT_EQ(shown(100, 100), kWhite);
        EXPECT_EQ(shown(300, 100), kBlack);

        // Without a frame, endFrame is a plain repaint.
        canvas::endFrame();
        EXPECT_EQ(counter.count() - before, 2);
    }
}

TEST_F(CanvasRepaint, SetZIndexEndsTheCallersFrame) {
    CountingSprite counter;
    canvas::beginFrame();
    counter.setZIndex(7);
    int after = counter.count();
    counter.show();  // repaints: the frame is over
    EXPECT_EQ(counter.count(), after + 1);
}

TEST_F(CanvasRepaint, RemoveSpriteAlwaysRepaints) {
    CountingSprite counter;
    int before = counter.count();
    canvas::removeSprite(nullptr);
    EXPECT_EQ(counter.count(), before + 1);
    Sprite unregistered;
    canvas::removeSprite(&unregistered);  // now unregistered
    int base = counter.count();
    canvas::removeSprite(&unregistered);
    EXPECT_EQ(counter.count(), base + 1);
    EXPECT_EQ(base - before, 2);
}

// A repaint only marks the shown page stale; the frame is composed at the first point where
// someone can see it, and it is the frame the repaint asked for.
TEST_F(CanvasRepaint, FramesAreComposedWhenTheyCanBeSeen) {
    struct Point {
        const char* what;
        std::function<void()> see;
    } points[] = {
        {"wait", [] { canvas::wait(0); }},
        {"poll",
         [] {
             XEvent e{};
             canvas::checkEvent(e);
         }},
        {"wait for a press",
         [] {
             headless::setScriptedPresses({{5, 5}});
             canvas::getClick();
         }},
        {"page read", [] { headless::pixel(2, 0, 0); }},
        {"flush", [] { canvas::flush(); }},
        {"drawing on the shown page",
         [] {
             canvas::drawPoint(XPoint{1, 1}, kBlack);
         }},
        {"window due to present, then a repaint",
         [] {
             presentdue().store(true);
             canvas::repaint();
         }},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.what);
        restart();
        Rectangle r(100, 100, 40, 40);
        r.setFill(true);
        canvas::flush();
        EXPECT_EQ(shownAsItIs(100, 100), kBlack);
        r.setColor(COLOR("red"));
        EXPECT_EQ(shownAsItIs(100, 100), kBlack);  // owed, not yet composed
        p.see();
        EXPECT_EQ(shownAsItIs(100, 100), kRed);
        EXPECT_FALSE(presentdue().load());
    }
}

// A sprite registered without a repaint is not in the frame owed by earlier repaints, nor
// drawn by a frame composed before the next repaint, on either path.
TEST_F(CanvasRepaint, RegistrationWithoutARepaintWaitsForTheNextOne) {
    class Dot : public Sprite {
    public:
        void paint(Pose*) override { canvas::drawPoint(XPoint{50, 50}, kBlue); }
    };
    for (bool reference : {true, false}) {
        SCOPED_TRACE(reference ? "reference repaint" : "lazy repaint");
        ReferenceRepaint mode(reference);
        restart();
        Rectangle r(100, 100, 40, 40);
        r.setFill(true);  // owed
        Dot dot;          // registers, no repaint
        EXPECT_EQ(shown(100, 100), kBlack);
        EXPECT_EQ(shown(50, 50), kWhite);
        r.setColor(COLOR("red"), false);  // no repaint either: the frame stays as it was
        EXPECT_EQ(shown(100, 100), kBlack);
        EXPECT_EQ(shown(50, 50), kWhite);
        canvas::repaint();
        EXPECT_EQ(shown(100, 100), kRed);
        EXPECT_EQ(shown(50, 50), kBlue);
    }
}

TEST_F(CanvasRepaint, ImprintOutlivesTheSprite) {
    {
        Rectangle r(100, 100, 40, 40);
        r.setFill(true);
        r.imprint();
        r.hide();
        EXPECT_EQ(shown(100, 100), kBlack);
    }
    EXPECT_EQ(shown(100, 100), kBlack);
    EXPECT_EQ(headless::pixel(2, 100, 100), kBlack);
}

TEST_F(CanvasRepaint, HiddenSpriteImprintsNothing) {
    Rectangle r(100, 100, 40, 40);
    r.setFill(true);
    r.hide();
    r.imprint();
    EXPECT_EQ(headless::pixel(2, 100, 100), kWhite);
    EXPECT_EQ(shown(100, 100), kWhite);
}

TEST_F(CanvasRepaint, ImprintWaitsForTheNextRepaint) {
    Rectangle r(100, 100, 40, 40);
    r.setFill(true);
    r.hide();
    r.show();
    r.setColor(COLOR("red"), false);
    r.imprint(false);
    EXPECT_EQ(headless::pixel(2, 100, 100), kRed);
    EXPECT_EQ(shown(100, 100), kBlack);
}

TEST_F(CanvasRepaint, FastPageCopyMatchesTheFullCopy) {
    auto scene = [] {
        Rectangle a(100, 100, 80, 60);
        a.setFill(true);
        a.setColor(COLOR("yellow"));
        Line l(0, 0, 399, 299);
        for (int k = 0; k < 20; ++k) {
            Circle c(20 + 15 * k, 250, 6);
            c.setColor(COLOR("red"));
            c.imprint();
            a.move(7, 3);
        }
        Text t(200, 40, "FRAME");
        l.hide();
        a.rotate(0.3);
        return support::capture();
    };
    setfastpagecopy(true);
    const support::Frame fast = scene();
    restart();
    setfastpagecopy(false);
    const support::Frame full = scene();
    setfastpagecopy(true);
    EXPECT_EQ(fast, full);
}

TEST_F(CanvasRepaint, CloseThenInitStartsOver) {
    auto survivor = std::make_unique<Rectangle>(100, 100, 40, 40);
    survivor->setFill(true);
    {
        Rectangle r(300, 100, 40, 40);
        r.setFill(true);
        r.imprint();
    }
    canvas::closeCanvas();
    // Registry emptied: leftover sprites change nothing and are destroyed safely.
    survivor->hide();
    survivor.reset();
    canvas::repaint();
    // Sprites made while closed register as usual and appear once a canvas is open again.
    Rectangle madeWhileClosed(50, 50, 10, 10);
    madeWhileClosed.setFill(true);

    canvas::initCanvas("again", kWidth, kHeight);
    canvas::repaint();
    EXPECT_EQ(shown(300, 100), kWhite);  // fresh background
    EXPECT_EQ(shown(50, 50), kBlack);
    Rectangle r(300, 100, 40, 40);
    r.setFill(true);
    EXPECT_EQ(shown(300, 100), kBlack);
}

TEST_F(CanvasRepaint, SpriteStatusListsTheRegistry) {
    CountingSprite a;
    CountingSprite b;
    std::ostringstream expected;
    expected << "Count: 2\n[]-->" << static_cast<const void*>(&a) << "\n[]-->"
             << static_cast<const void*>(&b) << "\n";
    testing::internal::CaptureStdout();
    canvas::spriteStatus();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected.str());
}

TEST_F(CanvasRepaint, InitWithMinusOneWidthIsSmallerThanTheWindow) {
    canvas::closeCanvas();
    headless::reset();
    canvas::initCanvas("auto", -1, -1);
    EXPECT_EQ(canvas::canvas_width(), getwindowwidth() - 100);
    EXPECT_EQ(canvas::canvas_height(), getwindowheight() - 100);
}

TEST_F(CanvasTest, WaitTruncatesToMilliseconds) {
    struct Case {
        float seconds;
        int64_t ms;
    } cases[] = {{2.5f, 2500}, {0.0009f, 0}, {0.001f, 1}, {0.3f, 300}, {-1.0f, 0}, {5.0f, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        int64_t start = headless::nowMs();
        canvas::wait(c.seconds);
        EXPECT_EQ(headless::nowMs() - start, c.ms);
    }
}

TEST_F(CanvasTest, RanduvStaysInItsRange) {
    canvas::srand(42);
    double lo = 1, hi = 0;
    for (int k = 0; k < 100000; ++k) {
        double r = canvas::randuv(0, 1);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    EXPECT_GE(lo, 0.0);
    EXPECT_LE(hi, 32767.0 / 32768.0);
    EXPECT_LT(hi, 1.0);
    EXPECT_GT(hi, 0.99);  // the whole range is used
    EXPECT_EQ(canvas::randuv(5, 5), 5.0);

    canvas::srand(7);
    double first = canvas::randuv(-3, 3);
    canvas::srand(7);
    EXPECT_EQ(canvas::randuv(-3, 3), first);
}

// Without initCanvas, the fatal path runs in a fresh process (threadsafe style re-executes
// the test binary), where no canvas was ever opened.
void expectFatal(void (*action)()) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            headless::setDelayHook([](int ms) { fprintf(stderr, "delay %d\n", ms); });
            fflush(stdout);
            dup2(2, 1);  // so the message on standard output can be matched
            action();
        },
        ::testing::ExitedWithCode(1),
        "You must first call initCanvas before using any graphics features\\.\ndelay 5000\n");
}

// A handler registered before the canvas runs after the canvas's own at exit: it reads the
// shown page as the browser's last present does, and finds the frame the repaint asked for.
TEST(CanvasEnd, TheOwedFrameIsComposedWhenTheProgramEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(
                [] { std::fprintf(stderr, "shown %06lx\n", CanvasTest::shownAsItIs(100, 100)); });
            canvas::initCanvas("end", 200, 200);
            static Rectangle* r = nullptr;  // alive at exit, and reachable
            r = new Rectangle(100, 100, 40, 40);
            r->setColor(COLOR("red"));
            r->setFill(true);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "shown ff0000\n");
}

TEST(CanvasFatal, RepaintBeforeInitCanvas) {
    expectFatal([] { canvas::repaint(); });
}

TEST(CanvasFatal, ShapeBeforeInitCanvas) {
    expectFatal([] { Rectangle r(10, 10, 5, 5); });
}

TEST(CanvasFatal, ColourNameBeforeInitCanvas) {
    expectFatal([] { COLOR("red"); });
}

}  // namespace
