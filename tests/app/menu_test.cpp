// Round trips between the tools screen and the plot choice screen: each tools screen looks
// like the first, and the screens left behind leave no sprites in the registry.
#include "menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"
#include "console_redirect.h"
#include "headless.h"

namespace {

using Press = std::pair<int, int>;

const Press kMenu{600, 200}, kExit{600, 400};
const Press kPlotter{600, 100}, kIntegrator{600, 200}, kBack{1130, 560};
const Press kPlotFunction{600, 200}, kOk{600, 320};

constexpr int kW = 1200, kH = 600;
constexpr int kThankYouPauseMs = 3000;

struct PressesExhausted {};

using Frame = std::vector<uint32_t>;

Frame capture() {
    Frame f(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            f[static_cast<size_t>(y) * kW + x] = static_cast<uint32_t>(headless::pixel(0, x, y));
    return f;
}

std::vector<Press> roundTrips(int count) {
    std::vector<Press> presses{kMenu};
    for (int k = 0; k < count; ++k) {
        presses.push_back(kPlotter);
        presses.push_back(kBack);
    }
    return presses;
}

std::vector<Press> operator+(std::vector<Press> a, const std::vector<Press>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Outcome {
    std::string transcript;
    int status = -1;  // -1 when the presses ran out
    std::vector<int> pauses;
    Frame lastWait;       // the shown page when the presses ran out
    int registered = -1;  // sprites registered then
};

class MenuRoundTrips : public ::testing::Test {
protected:
    void SetUp() override { headless::reset(); }
    void TearDown() override {
        canvas::closeCanvas();
        headless::reset();
    }

    Outcome run(const std::vector<Press>& presses, const std::string& input) {
        Outcome o;
        headless::setScriptedPresses(presses);
        headless::setDelayHook([&o](int ms) { o.pauses.push_back(ms); });
        std::string beforeStatus;
        {
            ConsoleRedirect console(input);
            headless::setExhaustedHook([&o, &console, &beforeStatus] {
                o.lastWait = capture();
                beforeStatus = console.transcript();
                canvas::spriteStatus();  // "Count: n" and one line per sprite
                o.registered = std::stoi(console.transcript().substr(beforeStatus.size() + 7));
                throw PressesExhausted{};
            });
            try {
                o.status = plotgraphMain();
                o.transcript = console.transcript();
            } catch (const PressesExhausted&) {
                o.transcript = beforeStatus;
            }
        }
        headless::setDelayHook({});
        headless::setExhaustedHook({});
        return o;
    }
};

TEST_F(MenuRoundTrips, EveryToolsScreenIsTheFirstOneAgain) {
    const Outcome first = run(roundTrips(0), "");
    ASSERT_EQ(first.status, -1);
    ASSERT_GT(first.registered, 0);
    for (int trips : {1, 5}) {
        SCOPED_TRACE(trips);
        TearDown();
        SetUp();
        const Outcome o = run(roundTrips(trips), "");
        ASSERT_EQ(o.status, -1);
        EXPECT_EQ(o.transcript, "");
        EXPECT_EQ(o.registered, first.registered);
        EXPECT_TRUE(o.lastWait == first.lastWait);
    }
}

TEST_F(MenuRoundTrips, AfterRoundTripsEveryWayOutLeadsToTheMainScreen) {
    // Each way ends on the main screen, where EXIT ends the program with every press used.
    struct Case {
        const char* name;
        std::vector<Press> after;
        std::string input;
        std::string transcript;
        std::vector<int> pauses;
    };
    const std::string limits = "Enter the Lower Limit 'a' :\nEnter the Upper Limit 'b' :\n";
    const Case cases[] = {
        {"GO BACK", {kBack}, "", "", {}},
        {"a tool",
         {kIntegrator, kOk},
         "2x\n0\n1\n",
         "\n\nYOU CHOSE THE INTEGRATOR !\n\nENTER THE FUNCTION :\n\n" + limits +
             "INVALID SYNTAX !!!\n\n",
         {}},
        {"a plot",
         {kPlotter, kPlotFunction, kOk},
         "2x\n0\n1\n",
         "ENTER THE FUNCTION :\n\n\n" + limits + "\n\nINVALID SYNTAX !!!\n\n",
         {kThankYouPauseMs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const Outcome o = run(roundTrips(3) + c.after + std::vector<Press>{kExit}, c.input);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(headless::scriptedPressesLeft(), 0u);
        EXPECT_EQ(o.transcript, c.transcript);
        EXPECT_EQ(o.pauses, c.pauses);
    }
}

}  // namespace
