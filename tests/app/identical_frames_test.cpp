// The fast repaint against the straightforward one: whole-program scripts run twice, once on
// each path, and every frame the user gets to see must match pixel for pixel. The frames are
// the shown page at the start of every pause, when the program waits for a press and none is
// left, and after the program has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"
#include "console_redirect.h"
#include "headless.h"
#include "menu.h"

namespace {

using Press = std::pair<int, int>;

const Press kMenu{600, 200}, kExit{600, 400};
const Press kPlotter{600, 100}, kCalculator{600, 500};
const Press kPlotFunction{600, 200}, kPlotDerivative{600, 400};
const Press kOk{600, 320};

constexpr int kW = 1200, kH = 600;
constexpr int kPlotPause = 1000 * 1000, kErrorPause = 5000, kThankYouPause = 3000;

struct PressesExhausted {};

using Frame = std::vector<uint32_t>;

Frame capture() {
    Frame f(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            f[static_cast<size_t>(y) * kW + x] = static_cast<uint32_t>(headless::pixel(0, x, y));
    return f;
}

// A whole-program run: presses, console input, and the pauses it must make (which shows
// the script really reached the plots and boxes it is meant to cover).
struct Script {
    std::string name;
    std::vector<Press> presses;
    std::string input;
    std::vector<int> pauses;

    Script& then(const Script& next) {
        presses.insert(presses.end(), next.presses.begin(), next.presses.end());
        input += next.input;
        pauses.insert(pauses.end(), next.pauses.begin(), next.pauses.end());
        name += ", " + next.name;
        return *this;
    }
};

// From the main screen: one plot, its pause and the thank-you box, back on the main screen.
Script plot(Press mode, const std::string& text, int a, int b) {
    const bool derivative = mode == kPlotDerivative;
    return {(derivative ? "d/dx " : "") + text + " on [" + std::to_string(a) + ", " +
                std::to_string(b) + "]",
            {kMenu, kPlotter, mode, kOk},
            text + "\n" + std::to_string(a) + "\n" + std::to_string(b) + "\n",
            {kPlotPause, kThankYouPause}};
}
Script plotFunction(const std::string& text, int a, int b) {
    return plot(kPlotFunction, text, a, b);
}
Script exitPress() { return {"EXIT", {kExit}, "", {}}; }

struct Recording {
    std::vector<int> pauses;
    std::vector<Frame> frames;
    std::string transcript;
    int status = -1;
};

Recording record(const Script& s, bool reference) {
    Recording r;
    headless::reset();
    canvas::setReferenceRepaint(reference);
    headless::setScriptedPresses(s.presses);
    headless::setExhaustedHook([&r] {
        r.frames.push_back(capture());
        throw PressesExhausted{};
    });
    headless::setDelayHook([&r](int ms) {
        r.pauses.push_back(ms);
        r.frames.push_back(capture());
    });
    {
        ConsoleRedirect console(s.input);
        try {
            r.status = plotgraphMain();
        } catch (const PressesExhausted&) {
            r.status = 3;
        }
        r.transcript = console.transcript();
    }
    r.frames.push_back(capture());  // what stays shown once the program has ended
    canvas::closeCanvas();
    headless::reset();
    canvas::setReferenceRepaint(false);
    return r;
}

// Empty when equal; otherwise how many pixels differ, where, and the first one.
std::string difference(const Frame& want, const Frame& got) {
    size_t count = 0, first = 0;
    int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
    for (size_t k = 0; k < want.size(); ++k) {
        if (want[k] == got[k]) continue;
        if (count++ == 0) first = k;
        const int x = static_cast<int>(k % kW), y = static_cast<int>(k / kW);
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    if (count == 0) return "";
    std::ostringstream o;
    o << count << " pixels differ within (" << x0 << ", " << y0 << ")-(" << x1 << ", " << y1
      << "); first at (" << first % kW << ", " << first / kW << "): reference " << std::hex
      << want[first] << ", fast " << got[first];
    return o.str();
}

void expectIdenticalFrames(const Script& s, int endStatus) {
    SCOPED_TRACE(s.name);
    const Recording ref = record(s, true);
    const Recording fast = record(s, false);
    EXPECT_EQ(ref.pauses, s.pauses);
    EXPECT_EQ(ref.status, endStatus);
    EXPECT_EQ(fast.pauses, ref.pauses);
    EXPECT_EQ(fast.status, ref.status);
    EXPECT_EQ(fast.transcript, ref.transcript);
    ASSERT_EQ(fast.frames.size(), ref.frames.size());
    for (size_t k = 0; k < ref.frames.size(); ++k)
        EXPECT_EQ(difference(ref.frames[k], fast.frames[k]), "") << "frame " << k + 1;
}

class IdenticalFrames : public ::testing::Test {
protected:
    void TearDown() override {
        canvas::closeCanvas();
        headless::reset();
        canvas::setReferenceRepaint(false);
    }
};

// Every layout on a one-unit interval, which keeps the runs short under the sanitizers, one
// test each so that they run side by side. Each run ends waiting on the main screen over the
// imprinted plot.
struct LayoutCase {
    const char* layout;  // x layout / y layout
    const char* text;
    int a, b;
};

class IdenticalFramesInLayout : public IdenticalFrames,
                                public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(IdenticalFramesInLayout, Plot) {
    const LayoutCase& c = GetParam();
    SCOPED_TRACE(c.layout);
    expectIdenticalFrames(plotFunction(c.text, c.a, c.b), 3);
}

INSTANTIATE_TEST_SUITE_P(AllNine, IdenticalFramesInLayout,
                         ::testing::Values(LayoutCase{"AcrossAcross", "x", 0, 1},
                                           LayoutCase{"AcrossUpper", "x+2", -1, 0},
                                           LayoutCase{"AcrossLower", "x-2", 0, 1},
                                           LayoutCase{"RightAcross", "x-1", 1, 2},
                                           LayoutCase{"RightUpper", "x", 1, 2},
                                           LayoutCase{"RightLower", "0-x", 1, 2},
                                           LayoutCase{"LeftAcross", "x+1", -2, -1},
                                           LayoutCase{"LeftUpper", "x*x", -2, -1},
                                           LayoutCase{"LeftLower", "x", -2, -1}),
                         [](const ::testing::TestParamInfo<LayoutCase>& param) {
                             return std::string(param.param.layout);
                         });

TEST_F(IdenticalFrames, DerivativePlotsThenExit) {
    // The second plot lands on the imprint of the first, along the top rows (cos over
    // [0, 1] lies above the axis); after EXIT the imprint stays shown.
    Script s = plot(kPlotDerivative, "x*x", -1, 0);
    s.then(plot(kPlotDerivative, "sin(x)", 0, 1)).then(exitPress());
    expectIdenticalFrames(s, 0);
}

TEST_F(IdenticalFrames, BoxesOverAPlot) {
    // Over the imprinted plot: the domain error box and the thank-you box of a plot that
    // fails, the point error box of the calculator, then its console prompt box left waiting.
    Script s = plotFunction("0-x*x", -1, 0);
    s.then({"log(x) on [-1, 1]",
            {kMenu, kPlotter, kPlotFunction, kOk},
            "log(x)\n-1\n1\n",
            {kErrorPause, kThankYouPause}})
        .then({"log(x) at -1", {kMenu, kCalculator, kOk}, "log(x)\n-1\n", {kErrorPause}})
        .then({"prompt box", {kMenu, kCalculator}, "", {}});
    expectIdenticalFrames(s, 3);
}

}  // namespace
