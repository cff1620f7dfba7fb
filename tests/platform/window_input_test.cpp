// A real window's presses mapped back to page pixels, with no display: the mapping the SDL
// and Win32 backends share, through the window sizes their scales and letterboxes make.
#include "window/window_input.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "backends/headless.h"
#include "graphics.h"

namespace {

using surface::Pointer;

constexpr int kPageW = 1200;
constexpr int kPageH = 600;

class PointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        initwindow(kPageW, kPageH, "pointer");
    }
    void TearDown() override { headless::reset(); }

    // The oldest queued event of a kind, or -1, -1.
    static std::pair<int, int> next(int kind) {
        int x = -1, y = -1;
        getmouseclick(kind, x, y);
        return {x, y};
    }
};

constexpr std::pair<int, int> kNone{-1, -1};

struct PressCase {
    const char* layout;
    int windowW, windowH;
    int x, y;                      // window pixel pressed
    std::pair<int, int> expected;  // page pixel queued, or kNone for a press in a bar
};

const PressCase kPresses[] = {
    {"scale 1", 1200, 600, 600, 200, {600, 200}},
    {"scale 1, last pixel", 1200, 600, 1199, 599, {1199, 599}},
    {"scale 2", 2400, 1200, 1201, 401, {600, 200}},
    {"scale 2, last pixel", 2400, 1200, 2399, 1199, {1199, 599}},
    {"scale 1.5", 1800, 900, 900, 300, {600, 200}},
    {"scale 1.5, first pixel", 1800, 900, 0, 0, {0, 0}},
    // A window pixel shows the page pixel under its centre: 1.5 / 1.5 is page pixel 1.
    {"scale 1.5, second pixel", 1800, 900, 1, 1, {1, 1}},
    {"scale 1.5, last pixel", 1800, 900, 1799, 899, {1199, 599}},
    // Each window pixel covers two by two page pixels; its centre lies on the second.
    {"scale 0.5", 600, 300, 300, 100, {601, 201}},
    {"scale 0.5, last pixel", 600, 300, 599, 299, {1199, 599}},
    {"bars left and right: left bar", 2000, 600, 399, 300, kNone},
    {"bars left and right: picture's left edge", 2000, 600, 400, 0, {0, 0}},
    {"bars left and right: picture's right edge", 2000, 600, 1599, 599, {1199, 599}},
    {"bars left and right: right bar", 2000, 600, 1600, 300, kNone},
    {"bars above and below: top bar", 1200, 1000, 600, 199, kNone},
    {"bars above and below: picture's top", 1200, 1000, 600, 200, {600, 0}},
    {"bars above and below: bottom bar", 1200, 1000, 600, 800, kNone},
    {"scale 2 with bars: picture", 3000, 1200, 1500, 400, {600, 200}},
    {"scale 2 with bars: bar", 3000, 1200, 299, 400, kNone},
    {"scale 1.5 with bars: picture", 1800, 1100, 900, 400, {600, 200}},
};

TEST_F(PointerTest, PressesFindThePagePixelShownWhereTheyLand) {
    for (const PressCase& c : kPresses) {
        SCOPED_TRACE(std::string(c.layout) + " (" + std::to_string(c.windowW) + " x " +
                     std::to_string(c.windowH) + ")");
        Pointer pointer(kPageW, kPageH, c.windowW, c.windowH);
        pointer.press(c.x, c.y);
        pointer.release(c.x, c.y);
        EXPECT_EQ(next(WM_LBUTTONDOWN), c.expected);
        // A press in a bar takes its release with it; any other release lands where it did.
        EXPECT_EQ(next(WM_LBUTTONUP), c.expected);
        EXPECT_FALSE(ismouseclick(WM_LBUTTONDOWN));
        EXPECT_FALSE(ismouseclick(WM_LBUTTONUP));
    }
}

TEST_F(PointerTest, ReleasesAndMotionOutsideThePictureStayInsideThePage) {
    setmousequeuestatus(WM_MOUSEMOVE);
    Pointer pointer(kPageW, kPageH, 2000, 600);  // bars 400 wide
    pointer.press(1000, 300);
    pointer.move(-50, 700);  // dragged out of the window
    pointer.release(2500, -9);
    EXPECT_EQ(next(WM_LBUTTONDOWN), std::make_pair(600, 300));
    EXPECT_EQ(next(WM_MOUSEMOVE), std::make_pair(0, 599));
    EXPECT_EQ(next(WM_LBUTTONUP), std::make_pair(1199, 0));
}

TEST_F(PointerTest, AResizeMovesThePicture) {
    Pointer pointer(kPageW, kPageH, 1200, 600);
    pointer.resized(2400, 1200);
    pointer.press(1200, 400);
    EXPECT_EQ(next(WM_LBUTTONDOWN), std::make_pair(600, 200));
    pointer.resized(2000, 600);
    pointer.press(200, 300);  // what was picture is now bar
    EXPECT_EQ(next(WM_LBUTTONDOWN), kNone);
}

}  // namespace
