// The headless backend: virtual clock, scripted presses, their end, reset, PNG output.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend.h"
#include "files/png_reader.h"
#include "surface_fixture.h"

// The hook runs before the clock moves, so each recorded pair holds the time at which that delay
// began: the 250 ms call sees 1000000, and only afterwards does the clock read 1000250. Zero and
// negative delays still reach the hook but add no time.
TEST_F(SurfaceTest, DelayAdvancesTheVirtualClockAfterItsHook) {
    EXPECT_EQ(headless::nowMs(), 0);
    std::vector<std::pair<int, int64_t>> seen;
    headless::setDelayHook([&](int ms) { seen.push_back({ms, headless::nowMs()}); });
    delay(1000000);  // 1000 s of plot pause take no real time
    delay(0);
    delay(-7);
    delay(250);
    EXPECT_EQ(headless::nowMs(), 1000250);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int64_t>>{
                        {1000000, 0}, {0, 1000000}, {-7, 1000000}, {250, 1000000}}));
    headless::setDelayHook(nullptr);
    delay(1);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(SurfaceTest, ScriptedPressesArriveOnlyWhenNoPressIsQueued) {
    headless::setScriptedPresses({{600, 120}, {10, 20}});
    int handled = 0;
    // A lambda converts to a plain function pointer only if it captures nothing. A static local
    // can be used without capture, so it carries the address of this run's counter into the
    // handler.
    static int* counter = nullptr;
    counter = &handled;
    registermousehandler(WM_LBUTTONDOWN, [](int, int) { ++*counter; });
    // This wait delivers (600, 120): the script goes from 2 presses to 1 and the handler runs
    // during the wait.
    waitforinput(20);
    EXPECT_EQ(headless::scriptedPressesLeft(), 1u);
    EXPECT_EQ(handled, 1);
    waitforinput(20);  // a press is still queued: the script waits
    EXPECT_EQ(headless::scriptedPressesLeft(), 1u);
    int x, y;
    getmouseclick(WM_LBUTTONDOWN, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(600, 120));
    // One scripted press queues both a down and an up at the same point, so both are taken before
    // the next wait.
    getmouseclick(WM_LBUTTONUP, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(600, 120));
    waitforinput(20);
    getmouseclick(WM_LBUTTONDOWN, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(10, 20));
    EXPECT_EQ(headless::scriptedPressesLeft(), 0u);
    EXPECT_EQ(headless::nowMs(), 0);  // waiting for a press takes no time
}

TEST_F(SurfaceTest, ExhaustedScriptCallsTheHook) {
    int calls = 0;
    // No script was set, so the very first wait finds nothing to deliver.
    headless::setExhaustedHook([&] { ++calls; });
    waitforinput(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(headless::nowMs(), 30);  // a hook that returns lets the wait time pass
    // An exception from the hook passes out through waitforinput, which gives a caller a way to
    // leave a loop that keeps waiting.
    headless::setExhaustedHook([] { throw std::runtime_error("no more presses"); });
    EXPECT_THROW(waitforinput(30), std::runtime_error);
}

namespace {

// The first wait uses up the only press and getmouseclick takes its down event, so the second wait
// has nothing to return. With no exhausted hook set after the reset, the process has to end there.
void pressOnceThenWaitAgain() {
    headless::reset();
    initwindow(100, 100, "x");
    headless::setScriptedPresses({{1, 1}});
    waitforinput(10);
    int x, y;
    getmouseclick(WM_LBUTTONDOWN, x, y);
    waitforinput(10);
}

}  // namespace

TEST(HeadlessDeathTest, ExhaustedScriptWithoutHookEndsAsAFailureAndSaysWhy) {
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // Both the exit code and the message on stderr must match.
    EXPECT_EXIT(pressOnceThenWaitAgain(), ::testing::ExitedWithCode(EXIT_FAILURE),
                "a press was awaited and none is left");
}

TEST_F(SurfaceTest, ResetForgetsEverything) {
    int hookCalls = 0;
    headless::setDelayHook([&](int) { ++hookCalls; });
    headless::setExhaustedHook([&] { ++hookCalls; });
    headless::setScriptedPresses({{1, 1}});
    setmousequeuestatus(WM_MOUSEMOVE);
    headless::move(5, 5);
    headless::key('x');
    putpixel(1, 1, 0xFFFFFF);
    delay(10);
    // Shows the delay hook was live before the reset; otherwise the unchanged count afterwards
    // would prove nothing.
    ASSERT_EQ(hookCalls, 1);
    headless::reset();
    EXPECT_EQ(headless::nowMs(), 0);
    EXPECT_EQ(getwindowwidth(), 0);
    EXPECT_EQ(headless::scriptedPressesLeft(), 0u);
    EXPECT_FALSE(surface::inputPending());
    EXPECT_EQ(mousex(), 0);
    delay(10);
    EXPECT_EQ(hookCalls, 1);
    initwindow(50, 50, "again");
    EXPECT_EQ(headless::pixel(0, 1, 1), 0u);
    headless::move(3, 3);
    EXPECT_FALSE(ismouseclick(WM_MOUSEMOVE));  // switched off again
    EXPECT_EQ(getcolor(), 0xFFFFFFu);
}

TEST_F(SurfaceTest, SavedPngHoldsThePage) {
    setactivepage(1);
    setbkcolor(0x336699);
    cleardevice();
    putpixel(7, 9, 0xFF0000);
    const std::string path = std::string(PLOTGRAPH_BINARY_DIR) + "/surface_test_page.png";
    ASSERT_TRUE(headless::savePng(1, path));
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(surface::readPng(path, pixels, w, h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    // Rows are stored top to bottom without padding, so (7, 9) is at index 9 * kW + 7.
    EXPECT_EQ(pixels[9 * kW + 7], 0xFF0000u);
    EXPECT_EQ(pixels[0], 0x336699u);
    std::remove(path.c_str());

    EXPECT_FALSE(headless::savePng(1, "/nonexistent-dir/x.png"));
    EXPECT_FALSE(headless::savePng(5, path));
    headless::reset();
    EXPECT_FALSE(headless::savePng(0, path));  // no window, no picture
}
