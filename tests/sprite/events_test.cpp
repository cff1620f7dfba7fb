// Events: getClick, the poll and its predicates, keys, the release handler.
#include <gtest/gtest.h>

#include <string>

#include "canvas_fixture.h"

namespace {

using EventTest = CanvasTest;

// The x goes into the high 16 bits and y into the low 16, so (600, 120) becomes 39321600 + 120 =
// 39321720. The parts stay separable only while y is from 0 to 65535.
int clickCode(int x, int y) { return x * 65536 + y; }

TEST_F(EventTest, GetClickPacksThePressPosition) {
    // Each call takes the next scripted press in order. A press at (0, 0) packs to 0, so a result
    // of 0 is a real click and cannot stand for "none". The last press lies outside the 400 by 300
    // canvas and is still reported unclipped.
    headless::setScriptedPresses({{600, 120}, {0, 0}, {1199, 599}});
    EXPECT_EQ(canvas::getClick(), clickCode(600, 120));
    EXPECT_EQ(canvas::getClick(), 0);
    EXPECT_EQ(canvas::getClick(), clickCode(1199, 599));
}

TEST_F(EventTest, GetClickIgnoresPressesMadeBeforeTheCall) {
    // These three events are queued before the call, while the scripted press is delivered only
    // once getClick waits. A result made from 10 or 20 would mean that an old press had ended the
    // wait.
    headless::pressAt(10, 10);
    headless::down(20, 20);
    headless::move(30, 30);
    headless::setScriptedPresses({{600, 120}});
    EXPECT_EQ(canvas::getClick(), clickCode(600, 120));
}

TEST_F(EventTest, KeysTypedWhileWaitingDoNotEndGetClick) {
    headless::key('q');  // waiting before the call: keys are not discarded
    int calls = 0;
    // The hook runs each time the wait finds its queue used up. The first run supplies a key, the
    // second a press, so two runs show that the key did not end the wait. Afterwards chr holds
    // 'x', the last key taken, and not the earlier 'q'.
    headless::setExhaustedHook([&calls] {
        ++calls;
        if (calls == 1) headless::key('x');
        if (calls == 2) headless::pressAt(77, 88);
    });
    EXPECT_EQ(canvas::getClick(), clickCode(77, 88));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(canvas::chr, 'x');
}

TEST_F(EventTest, NextEventWaitsForAnyEventButIgnoresOldPresses) {
    headless::pressAt(5, 5);
    // The old press must be dropped first, or the wait would end on it and this hook would never
    // supply the key. ButtonPress staying 0 below confirms that the press was not counted.
    headless::setExhaustedHook([] { headless::key('k'); });
    XEvent e{};
    canvas::nextEvent(e);
    EXPECT_TRUE(canvas::keyPressEvent(e));
    EXPECT_EQ(canvas::ButtonPress, 0);
    EXPECT_EQ(canvas::chr, 'k');
}

TEST_F(EventTest, OnePollTakesOneEventOfEachKind) {
    // The expected state after one poll. A kind variable is its event number (press 1, release 2,
    // key 4) when that kind was found and 0 otherwise. The type is that of the last kind found in
    // the order press, release, key; bx and by are -7 where the poll must leave the position
    // alone.
    struct Case {
        const char* name;
        void (*inject)();
        bool found;
        int type, press, release, motion, keyPress;
        int bx, by;
        bool buttonDown;
    } cases[] = {
        {"nothing", [] {}, false, 0, 0, 0, 0, 0, -7, -7, false},
        {"key only", [] { headless::key('a'); }, true, 4, 0, 0, 0, 4, -7, -7, false},
        {"press only", [] { headless::down(11, 12); }, true, 1, 1, 0, 0, 0, 11, 12, true},
        {"press and release", [] { headless::pressAt(13, 14); }, true, 2, 1, 2, 0, 0, 13, 14,
         false},
        {"press, release and key",
         [] {
             // One poll takes all three events. The key decides the type, 4, while the position is
             // the release's (3, 4), which replaces the press's (1, 2).
             headless::down(1, 2);
             headless::up(3, 4);
             headless::key('z');
         },
         true, 4, 1, 2, 0, 4, 3, 4, false},
        // Queued moves are dropped at the start of every poll.
        {"press then move",
         [] {
             headless::down(5, 6);
             headless::move(9, 9);
         },
         true, 1, 1, 0, 0, 0, 5, 6, true},
        {"two presses",
         [] {
             // Only one press is taken per poll, and it is the older one, so the position is (1,
             // 1).
             headless::down(1, 1);
             headless::down(2, 2);
         },
         true, 1, 1, 0, 0, 0, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        c.inject();
        XEvent e{};
        // No injected event uses -7, so finding it after the poll proves that the position was not
        // written.
        e.xbutton.x = e.xbutton.y = -7;
        EXPECT_EQ(canvas::checkEvent(e), c.found);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(canvas::ButtonPress, c.press);
        EXPECT_EQ(canvas::ButtonRelease, c.release);
        EXPECT_EQ(canvas::MotionNotify, c.motion);
        EXPECT_EQ(canvas::KeyPress, c.keyPress);
        EXPECT_EQ(e.xbutton.x, c.bx);
        EXPECT_EQ(e.xbutton.y, c.by);
        // The poll reports a button's position through xmotion as well. The -7 marker was set
        // through xbutton only, so without a press or release there is no expected value to
        // compare here.
        if (c.press || c.release) {
            EXPECT_EQ(e.xmotion.x, c.bx);
            EXPECT_EQ(e.xmotion.y, c.by);
        }
        EXPECT_EQ(canvas::Button_Down.load(), c.buttonDown);
    }
}

TEST_F(EventTest, PredicatesCompareWithTheLastPoll) {
    headless::key('a');
    XEvent e{};
    canvas::checkEvent(e);
    EXPECT_TRUE(canvas::keyPressEvent(e));
    EXPECT_FALSE(canvas::mouseButtonPressEvent(e));
    EXPECT_FALSE(canvas::mouseButtonReleaseEvent(e));
    EXPECT_FALSE(canvas::mouseDragEvent(e));

    // A poll that found nothing: every kind variable is 0, so a type-0 event matches all.
    XEvent empty{};
    // Because all the predicates match after an empty poll, a caller has to look at the result of
    // checkEvent before asking them.
    EXPECT_FALSE(canvas::checkEvent(empty));
    EXPECT_TRUE(canvas::keyPressEvent(empty));
    EXPECT_TRUE(canvas::mouseButtonPressEvent(empty));
    EXPECT_TRUE(canvas::mouseButtonReleaseEvent(empty));
    EXPECT_TRUE(canvas::mouseDragEvent(empty));
}

TEST_F(EventTest, CharFromEventPrefersAWaitingKey) {
    XEvent e{};
    EXPECT_EQ(canvas::charFromEvent(e), '\0');
    headless::key('m');
    canvas::checkEvent(e);
    EXPECT_EQ(canvas::charFromEvent(e), 'm');
    // This key is not polled. charFromEvent takes it straight from the queue and leaves chr alone,
    // so the next call finds the queue empty and falls back to the 'm' of the earlier poll.
    headless::key('n');
    EXPECT_EQ(canvas::charFromEvent(e), 'n');
    EXPECT_EQ(canvas::charFromEvent(e), 'm');  // chr is still the poll's key
}

TEST_F(EventTest, UpHandlerReleasesTheButton) {
    // The flag is set by hand, without an event, so that the handler alone accounts for the
    // change.
    canvas::Button_Down = true;
    canvas::Up_handler(0, 0);
    EXPECT_FALSE(canvas::Button_Down.load());
}

TEST_F(EventTest, EchoKeyWritesSideBySideInBlue) {
    XEvent e{};
    e.xkey.x = 123;  // the first call starts at the top-left corner whatever it holds
    e.xkey.y = 45;
    int w = canvas::textWidth('H');
    headless::key('H');
    canvas::echoKey(e);
    // With flag at 0, the second call continues from the position left in e.xkey and does not
    // return to the corner. Each call moves x on by the width of its own character, so the event
    // must be kept between calls.
    EXPECT_EQ(canvas::flag, 0);
    EXPECT_EQ(e.xkey.x, w);
    EXPECT_EQ(e.xkey.y, 0);
    headless::key('I');
    canvas::echoKey(e);
    EXPECT_EQ(e.xkey.x, w + canvas::textWidth('I'));

    // Drawn on the shown page with the top-left anchored text primitive at (x + w/2, 0).
    const support::Frame echoed = support::capture().region(0, 0, 40, 20);
    EXPECT_TRUE(echoed.any(kBlue, 0, 0, 40, 20));
    canvas::repaint();  // lasts only until the next repaint
    EXPECT_EQ(count(kBlue, 0, 0, 40, 20), 0);
    // The repaint has wiped the echo, so a match can come only from the calls below. They bypass
    // the canvas and therefore choose the shown page, 0, themselves.
    setactivepage(0);
    setcolor(kBlue);
    outtextxy(w / 2, 0, "H");
    outtextxy(w + canvas::textWidth('I') / 2, 0, "I");
    EXPECT_EQ(support::capture().region(0, 0, 40, 20), echoed);
}

TEST_F(EventTest, ColourNames) {
    // Names are matched exactly: "Red" and "red " give white just as the unknown "purple" does.
    // White therefore does not tell the known name "white" from a misspelt one.
    struct Case {
        const char* name;
        unsigned long colour;
    } cases[] = {{"red", kRed},     {"green", kGreen}, {"blue", kBlue},   {"yellow", 0xFFFF00},
                 {"black", kBlack}, {"Red", kWhite},   {"white", kWhite}, {"", kWhite},
                 {"red ", kWhite},  {"purple", kWhite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(COLOR(c.name), c.colour);
    }
    EXPECT_EQ(COLOR(nullptr), kWhite);
    EXPECT_EQ(COLOR("yellow"), COLOR(255, 255, 0));
}

}  // namespace
