// Round trips between the tools screen and the plot choice screen: each tools screen looks
// like the first, and the screens left behind leave no sprites in the registry.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app_runner.h"

namespace {

using namespace support;

// The script is 1 + 2 * count presses: 0 gives only the press that opens the tools screen, 2 gives
// menu, plotter, back, plotter, back.
std::vector<Press> roundTrips(int count) {
    std::vector<Press> presses{kMenu};
    for (int k = 0; k < count; ++k) {
        presses.push_back(kPlotter);
        presses.push_back(kBack);
    }
    return presses;
}

// The left operand is taken by value, so the presses are appended to a copy and sums can be
// chained.
std::vector<Press> operator+(std::vector<Press> a, const std::vector<Press>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Keeps the order of the pauses but drops what was on screen, so that a plain list of lengths can
// be compared.
std::vector<int> pauseLengths(const Outcome& o) {
    std::vector<int> out;
    for (const Pause& p : o.pauses) out.push_back(p.ms);
    return out;
}

class EveryToolsScreenIsTheFirstOneAgain : public ::testing::TestWithParam<int> {};

TEST_P(EveryToolsScreenIsTheFirstOneAgain, After) {
    const int trips = GetParam();
    Outcome first;
    {
        // The inner scope destroys this App before the next one is built; only its outcome is
        // kept.
        App app;
        first = app.run(roundTrips(0), "");
    }
    ASSERT_TRUE(first.exhausted);
    // Without this, two counts of 0 would compare equal below and prove nothing.
    ASSERT_GT(first.spritesAtLastWait, 0);
    App app;
    const Outcome o = app.run(roundTrips(trips), "");
    ASSERT_TRUE(o.exhausted);
    EXPECT_EQ(o.transcript, "");
    EXPECT_EQ(o.spritesAtLastWait, first.spritesAtLastWait);
    EXPECT_TRUE(o.lastWait == first.lastWait);
}

// Sprites left behind by each trip would add up over 5.
INSTANTIATE_TEST_SUITE_P(RoundTrips, EveryToolsScreenIsTheFirstOneAgain, ::testing::Values(1, 5));

// After round trips, each way out ends on the main screen, where EXIT ends the program with
// every press used.
struct WayOut {
    const char* name;
    std::vector<Press> after;
    std::string input;
    std::string transcript;
    std::vector<int> pauses;
};
void PrintTo(const WayOut& w, std::ostream* os) { *os << w.name; }

// Must stay above kWaysOut, whose initializers read it: globals in one file are initialized in
// order.
const std::string kLimits = "Enter the Lower Limit 'a' :\nEnter the Upper Limit 'b' :\n";
const WayOut kWaysOut[] = {
    {"GoBack", {kBack}, "", "", {}},
    {"ATool",
     {kIntegrator, kOk},
     "2x\n0\n1\n",
     "\n\nYOU CHOSE THE INTEGRATOR !\n\nENTER THE FUNCTION :\n\n" + kLimits +
         "INVALID SYNTAX !!!\n\n",
     {}},
    {"APlot",
     {kPlotter, kPlotFunction, kOk},
     "2x\n0\n1\n",
     "ENTER THE FUNCTION :\n\n\n" + kLimits + "\n\nINVALID SYNTAX !!!\n\n",
     {kThankYouPauseMs}},
};

class AfterRoundTripsEveryWayOutLeadsToTheMainScreen : public ::testing::TestWithParam<WayOut> {
protected:
    App app;
};

// The plot's script is 7 + 3 + 1 = 11 presses; one left over would mean the program ended before
// EXIT.
TEST_P(AfterRoundTripsEveryWayOutLeadsToTheMainScreen, Through) {
    const WayOut& c = GetParam();
    const Outcome o = app.run(roundTrips(3) + c.after + std::vector<Press>{kExit}, c.input);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.pressesLeft, 0u);
    EXPECT_EQ(o.transcript, c.transcript);
    EXPECT_EQ(pauseLengths(o), c.pauses);
}

// The names become part of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Ways, AfterRoundTripsEveryWayOutLeadsToTheMainScreen,
                         ::testing::ValuesIn(kWaysOut),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
