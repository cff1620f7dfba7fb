// The window's scale: the user's text, the display's density, and fitting either to the display.
#include "window/window_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

using surface::DisplayRoom;
using surface::windowScale;

// PLOTGRAPH_SCALE as the user's environment gives it; null unsets it.
void setScaleVariable(const char* value) {
#ifdef _WIN32
    _putenv_s(surface::kScaleVariable, value != nullptr ? value : "");
#else
    if (value != nullptr) {
        setenv(surface::kScaleVariable, value, 1);
    } else {
        unsetenv(surface::kScaleVariable);
    }
#endif
}

TEST(WindowScaleTest, TheOptionWinsOverTheVariableAndEitherMayBeRefused) {
    struct Case {
        const char* option;    // null: no --scale
        const char* variable;  // null: unset
        double scale;          // what is asked for; 0: none
        bool refused;
    };
    const Case cases[] = {
        {nullptr, nullptr, 0, false}, {nullptr, "", 0, false},   {nullptr, "1.5", 1.5, false},
        {"2", "1.5", 2, false},       {"2", "abc", 2, false},    {nullptr, "9", 0, true},
        {"abc", "2", 0, true},        {"0.4", nullptr, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("option ") + (c.option ? c.option : "(none)") + ", variable " +
                     (c.variable ? c.variable : "(unset)"));
        setScaleVariable(c.variable);
        const std::string option = c.option != nullptr ? c.option : "";
        double scale = -1;
        const std::string why = surface::chooseScale(c.option ? &option : nullptr, scale);
        EXPECT_EQ(scale, c.scale);
        if (c.refused) {
            // The refused text is named, whichever place it came from.
            const std::string text = c.option != nullptr ? c.option : c.variable;
            EXPECT_NE(why.find("\"" + text + "\" is not a number from 0.5 to 8"), std::string::npos)
                << why;
        } else {
            EXPECT_EQ(why, "");
        }
    }
    setScaleVariable(nullptr);
}

TEST(WindowScaleTest, ScalesAsTheUserWritesThem) {
    const std::pair<const char*, double> good[] = {{"1", 1},     {"2", 2}, {"1.5", 1.5},
                                                   {"0.5", 0.5}, {"8", 8}, {"08.000", 8}};
    for (const auto& g : good) {
        double scale = 0;
        EXPECT_TRUE(surface::parseScale(g.first, scale)) << g.first;
        EXPECT_EQ(scale, g.second) << g.first;
    }
    for (const char* bad : {"", "0", "0.49", "8.01", "-2", "+2", "1e1", "1.", ".5", " 2", "2 ",
                            "0x2", "1,5", "inf", "nan", "2x", "1.2.3"}) {
        double scale = 42;
        EXPECT_FALSE(surface::parseScale(bad, scale)) << bad;
        EXPECT_EQ(scale, 42) << bad;
    }
}

struct ScaleCase {
    double requested;  // 0: none
    DisplayRoom room;  // usable width and height, dpi
    double scale;
};

// The 1200 x 600 page.
const ScaleCase kCases[] = {
    // What the display calls for: dpi / 96 to the nearest quarter, at least 1.
    {0, {2560, 1440, 96}, 1},
    {0, {2560, 1440, 97.5}, 1},
    {0, {2560, 1440, 192}, 2},
    {0, {2560, 1440, 120}, 1.25},
    {0, {2560, 1440, 143}, 1.5},
    {0, {2560, 1440, 144}, 1.5},
    {0, {2560, 1440, 168}, 1.75},
    {0, {3840, 2160, 288}, 3},
    {0, {0, 0, 1000}, 8},
    {0, {0, 0, 0}, 1},
    {0, {2560, 1440, 72}, 1},
    // 150 % on a 1920 x 1080 screen, its taskbar and the window's frame taken off.
    {0, {1904, 1001, 144}, 1.5},
    // ... lowered to a whole number that fits, to a quarter from a quarter, or below 1 where
    // 1 does not.
    {0, {1920, 1080, 192}, 1},
    {0, {3000, 1800, 288}, 2},
    {0, {1920, 1040, 168}, 1.5},
    {0, {1400, 1000, 144}, 1},
    {0, {1024, 740, 96}, 1024.0 / 1200},
    {0, {1280, 500, 0}, 500.0 / 600},
    {0, {800, 600, 192}, 800.0 / 1200},
    {0, {300, 200, 96}, 0.5},
    // The user's scale where it fits, whatever the display's density.
    {1, {2560, 1440, 192}, 1},
    {1.5, {2560, 1440, 96}, 1.5},
    {2, {2400, 1200, 0}, 2},
    {7.5, {0, 0, 0}, 7.5},
    // ... lowered where it does not: to a whole number from a whole number.
    {3, {2560, 1440, 96}, 2},
    {8, {1280, 720, 96}, 1},
    {2.5, {2560, 1440, 96}, 2560.0 / 1200},
    {2, {1024, 768, 96}, 1024.0 / 1200},
    {1, {640, 480, 96}, 640.0 / 1200},
    {1.5, {500, 400, 96}, 0.5},
};

TEST(WindowScaleTest, OpensAtAScaleTheDisplayHolds) {
    for (const ScaleCase& c : kCases) {
        SCOPED_TRACE("requested " + std::to_string(c.requested) + " on " +
                     std::to_string(c.room.usableWidth) + "x" +
                     std::to_string(c.room.usableHeight) + " at " + std::to_string(c.room.dpi) +
                     " dpi");
        const double scale = windowScale(c.requested, c.room, 1200, 600);
        EXPECT_DOUBLE_EQ(scale, c.scale);
        if (c.room.usableWidth > 0 && scale > surface::kMinScale) {
            EXPECT_LE(std::lround(1200 * scale), c.room.usableWidth);
            EXPECT_LE(std::lround(600 * scale), c.room.usableHeight);
        }
    }
}

}  // namespace
