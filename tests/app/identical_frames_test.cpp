// The fast repaint against the straightforward one: whole-program scripts run twice, once on
// each path, and every frame the user gets to see must match pixel for pixel. The frames are
// the shown page at the start of every pause, whenever the program waits for a console line,
// when it waits for a press and none is left, and after the program has ended. The fast
// path composes lazily, so these frames are read from the page as it is (a read through
// headless::pixel would compose first and hide a frame the canvas failed to compose); only
// the last one is read as a saved picture is, which composes what is owed. In the fast runs
// of long plots a thread stands in for the window, due to present every 200 microseconds, so
// frames are also composed at arbitrary repaints in between.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_runner.h"
#include "canvas.h"
#include "exit_status.h"
#include "frame.h"
#include "screen_constants.h"

namespace {

using namespace support;

constexpr int kPlotPause = kPlotPauseMs, kErrorPause = kErrorPauseMs,
              kThankYouPause = kThankYouPauseMs;

// A whole-program run: presses, console input, and the pauses it must make (which shows
// the script really reached the plots and boxes it is meant to cover).
struct Script {
    std::string name;
    std::vector<Press> presses;
    std::string input;
    std::vector<int> pauses;
    bool presenting = false;  // the fast run has a window due to present every 200 microseconds

    Script& then(const Script& next) {
        presses.insert(presses.end(), next.presses.begin(), next.presses.end());
        input += next.input;
        pauses.insert(pauses.end(), next.pauses.begin(), next.pauses.end());
        name += ", " + next.name;
        presenting = presenting || next.presenting;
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

// The two runs of a script, one on each repaint path.
Outcome record(const Script& s, bool reference) {
    canvas::setReferenceRepaint(reference);
    App app;
    app.framesAsTheyStand = true;
    app.watchConsole = true;
    app.windowPresenting = s.presenting && !reference;
    Outcome r = app.run(s.presses, s.input);
    canvas::setReferenceRepaint(false);
    return r;
}

std::vector<int> pauseLengths(const Outcome& r) {
    std::vector<int> ms;
    for (const Pause& p : r.pauses) ms.push_back(p.ms);
    return ms;
}

void expectSameFrames(const std::vector<Frame>& ref, const std::vector<Frame>& fast,
                      const char* what) {
    ASSERT_EQ(fast.size(), ref.size()) << what;
    for (size_t k = 0; k < ref.size(); ++k)
        EXPECT_EQ(compare(ref[k], fast[k]).describe("reference", "fast"), "")
            << what << " " << k + 1;
}

void expectIdenticalFrames(const Script& s, int endStatus) {
    SCOPED_TRACE(s.name);
    const Outcome ref = record(s, true);
    const Outcome fast = record(s, false);
    const int refStatus = ref.exhausted ? exit_status::kPressesExhausted : ref.status;
    EXPECT_EQ(pauseLengths(ref), s.pauses);
    EXPECT_EQ(refStatus, endStatus);
    EXPECT_EQ(pauseLengths(fast), pauseLengths(ref));
    EXPECT_EQ(fast.exhausted, ref.exhausted);
    EXPECT_EQ(fast.status, ref.status);
    EXPECT_EQ(fast.transcript, ref.transcript);
    std::vector<Frame> refPauses, fastPauses;
    for (const Pause& p : ref.pauses) refPauses.push_back(p.shown);
    for (const Pause& p : fast.pauses) fastPauses.push_back(p.shown);
    expectSameFrames(refPauses, fastPauses, "pause");
    expectSameFrames(ref.consoleWaits, fast.consoleWaits, "wait for a console line");
    EXPECT_EQ(compare(ref.lastWait, fast.lastWait).describe("reference", "fast"), "")
        << "last wait for a press";
    EXPECT_EQ(compare(ref.end, fast.end).describe("reference", "fast"), "") << "end";
}

class IdenticalFrames : public ::testing::Test {
protected:
    void TearDown() override { canvas::setReferenceRepaint(false); }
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
    expectIdenticalFrames(plotFunction(c.text, c.a, c.b), exit_status::kPressesExhausted);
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
    expectIdenticalFrames(s, exit_status::kExit);
}

// Four hundred segments (1,600 repaints) between two frames, with the window due to present
// at arbitrary repaints of the fast run; one test per mode, so that they run side by side.
// Longer ones cost the step-by-step reference minutes under the sanitizers.
TEST_F(IdenticalFrames, LongFunctionPlotWhileTheWindowPresents) {
    Script s = plotFunction("sin(x)", -2, 2);
    s.presenting = true;
    expectIdenticalFrames(s, exit_status::kPressesExhausted);
}

TEST_F(IdenticalFrames, LongDerivativePlotWhileTheWindowPresents) {
    Script s = plot(kPlotDerivative, "x*sin(x)", -2, 2);
    s.presenting = true;
    expectIdenticalFrames(s, exit_status::kPressesExhausted);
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
    expectIdenticalFrames(s, exit_status::kPressesExhausted);
}

}  // namespace
