// The graph plotter driven in-process: scripted OK press, console lines on std::cin, the
// console transcript captured, and the shown page read during the 1000-second pause.
#include "plotter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app_runner.h"
#include "canvas.h"
#include "evaluator.h"
#include "function_text.h"
#include "plot_layout.h"

namespace {

using namespace support;

constexpr int kW = kWindowWidth;
constexpr int kH = kWindowHeight;
constexpr int kPlotPause = kPlotPauseMs;
constexpr int kErrorPause = kErrorPauseMs;

// Bounding box of the pixels of one colour.
struct Box {
    int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};
Box boxOf(const Frame& f, uint32_t c) {
    Box b;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (f.at(x, y) != c) continue;
            b.x0 = std::min(b.x0, x);
            b.y0 = std::min(b.y0, y);
            b.x1 = std::max(b.x1, x);
            b.y1 = std::max(b.y1, y);
        }
    return b;
}

// Centres of the black runs along a row (vertical strokes) or a column (horizontal ones).
std::vector<double> runCentres(int length, const std::function<uint32_t(int)>& at) {
    std::vector<double> out;
    for (int k = 0; k < length;) {
        if (at(k) != kBlack) {
            ++k;
            continue;
        }
        int s = k;
        while (k < length && at(k) == kBlack) ++k;
        out.push_back((s + k - 1) / 2.0);
    }
    return out;
}
std::vector<double> runCentresInRow(const Frame& f, int y) {
    return runCentres(kW, [&](int x) { return f.at(x, y); });
}
std::vector<double> runCentresInColumn(const Frame& f, int x) {
    return runCentres(kH, [&](int y) { return f.at(x, y); });
}

// Leaves out strokes within a few pixels of the x axis.
std::vector<double> awayFromAxis(std::vector<double> runs) {
    runs.erase(
        std::remove_if(runs.begin(), runs.end(), [](double c) { return std::fabs(c - 300) < 5; }),
        runs.end());
    return runs;
}

void expectPositions(const std::vector<double>& got, const std::vector<double>& want, double tol) {
    ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], tol) << "at " << k;
}

// A marker is a ring of radius 6: the colour shows 6 pixels from the centre on all four
// sides (within a pixel) and not at the centre itself.
bool ringAt(const Frame& f, double cx, double cy, uint32_t c) {
    const int x = static_cast<int>(std::lround(cx)), y = static_cast<int>(std::lround(cy));
    return f.any(c, x - 7, y - 1, x - 5, y + 1) && f.any(c, x + 5, y - 1, x + 7, y + 1) &&
           f.any(c, x - 1, y - 7, x + 1, y - 5) && f.any(c, x - 1, y + 5, x + 1, y + 7) &&
           f.at(x, y) != c;
}

// The plotter on a fresh canvas, for every test and every row of a table.
class PlotterTest : public ::testing::Test {
protected:
    // One plot request: the OK press, then the console lines.
    void run(PlotMode mode, const std::string& input) {
        last = app.runPart({kOk}, input, [mode] { Graphplotter(mode); });
        EXPECT_FALSE(last.exhausted) << "the plotter waited for a second press";
        delays.clear();
        plot = Frame{};
        for (const Pause& p : last.pauses) {
            delays.push_back(p.ms);
            if (p.ms == kPlotPause) plot = p.shown;
        }
        keepForALook();
    }
    void plotFunction(const std::string& text, int a, int b) {
        run(PlotMode::function, text + "\n" + std::to_string(a) + "\n" + std::to_string(b) + "\n");
    }
    std::string transcript() const { return last.transcript; }

    App app;
    Outcome last;
    std::vector<int> delays;
    Frame plot;  // the shown page at the start of the plot's pause

private:
    // PLOT_PNG=dir keeps each plot as a picture for a look by eye.
    void keepForALook() const {
        const char* dir = std::getenv("PLOT_PNG");
        if (!dir || plot.empty()) return;
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        writePng(plot, std::string(dir) + "/" + name + ".png");
    }
};

template <class Row>
class PlotterTable : public PlotterTest, public ::testing::WithParamInterface<Row> {};

const char* const kPrompt = "ENTER THE FUNCTION :\n\n";
const char* const kLimits = "\nEnter the Lower Limit 'a' :\nEnter the Upper Limit 'b' :\n\n\n";
const char* const kPlotting = "YOUR GRAPH IS BEIING PLOTTED ON THE 'PLOT GRAPH' WINDOW\n\n\n";
const char* const kTryAgain = "Try Again\n\n";

// The worked examples of f(x) = x.
struct IdentityRow {
    int a, b;
    double x0, y0, x1, y1;       // curve ends
    std::vector<double> xticks;  // black strokes across row 297 (the y axis included)
    std::vector<double> yticks;  // black strokes across column 597 (the x axis included)
};
void PrintTo(const IdentityRow& r, std::ostream* os) { *os << "[" << r.a << ", " << r.b << "]"; }

using WorkedExamplesOfTheIdentity = PlotterTable<IdentityRow>;

TEST_P(WorkedExamplesOfTheIdentity, Plot) {
    const IdentityRow& r = GetParam();
    plotFunction("x", r.a, r.b);
    ASSERT_EQ(delays, std::vector<int>{kPlotPause});
    EXPECT_EQ(transcript(), std::string(kPrompt) + kLimits + kPlotting);

    // Thick strokes: a pixel of slack on either side.
    Box red = boxOf(plot, kRed);
    ASSERT_FALSE(red.empty());
    EXPECT_NEAR(red.x0, std::min(r.x0, r.x1), 1.5);
    EXPECT_NEAR(red.x1, std::max(r.x0, r.x1), 1.5);
    EXPECT_NEAR(red.y0, std::min(r.y0, r.y1), 1.5);
    EXPECT_NEAR(red.y1, std::max(r.y0, r.y1), 1.5);
    EXPECT_TRUE(plot.any(kRed, int(r.x0) - 1, int(r.y0) - 1, int(r.x0) + 1, int(r.y0) + 1));
    EXPECT_TRUE(plot.any(kRed, int(r.x1) - 1, int(r.y1) - 1, int(r.x1) + 1, int(r.y1) + 1));

    expectPositions(runCentresInRow(plot, 297), r.xticks, 1.0);
    expectPositions(runCentresInColumn(plot, 597), r.yticks, 1.0);

    // Increasing: the minimum at the left end, the maximum at the right end.
    EXPECT_TRUE(ringAt(plot, r.x0, r.y0, kGreen));
    EXPECT_TRUE(ringAt(plot, r.x1, r.y1, kBlue));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WorkedExamplesOfTheIdentity,
    ::testing::Values(
        IdentityRow{-2,
                    3,
                    364,
                    416,
                    954,
                    126,
                    {364, 482, 600, 718, 836, 954},
                    {10, 68, 126, 184, 242, 300}},
        IdentityRow{
            -1, 2, 403.33, 396.67, 993.33, 106.67, {404, 600, 796, 993}, {10, 106.67, 203.33, 300}},
        IdentityRow{
            2, 5, 836, 184, 1190, 10, {600, 836, 954, 1072, 1190}, {10, 68, 126, 184, 242, 300}},
        IdentityRow{-5,
                    -2,
                    10,
                    590,
                    364,
                    416,
                    {10, 128, 246, 364, 482, 600},
                    {10, 68, 126, 184, 242, 300}}));

TEST_F(PlotterTest, SquareOverASymmetricIntervalTiesGoRight) {
    plotFunction("x*x", -2, 2);
    ASSERT_EQ(delays, std::vector<int>{kPlotPause});
    EXPECT_TRUE(ringAt(plot, 600, 300, kGreen));
    EXPECT_TRUE(ringAt(plot, 895, 10, kBlue));
    // Both ends reach 4; the left one is not marked.
    EXPECT_FALSE(plot.any(kBlue, 295, 0, 315, 20));
    expectPositions(runCentresInRow(plot, 297), {305, 453, 600, 747, 895}, 1.0);
    // The curve runs along the axis near x = 0 and covers the tick there.
    expectPositions(awayFromAxis(runCentresInColumn(plot, 597)), {10, 82.5, 155, 227.5}, 1.0);
}

struct ConstantRow {
    const char* name;
    const char* text;
    double row;
    std::vector<double> yticks;
};
void PrintTo(const ConstantRow& r, std::ostream* os) { *os << r.text; }

using ConstantsLieOnTheTopOrBottomRow = PlotterTable<ConstantRow>;

TEST_P(ConstantsLieOnTheTopOrBottomRow, Plot) {
    const ConstantRow& c = GetParam();
    plotFunction(c.text, 0, 1);
    ASSERT_EQ(delays, std::vector<int>{kPlotPause});
    // During the pause the live y axis is painted over the curve's start; the
    // background shows the whole curve.
    Box red = boxOf(capture(2), kRed);
    EXPECT_NEAR(red.x0, 600, 1.5);
    EXPECT_NEAR(red.x1, 1190, 1.5);
    EXPECT_NEAR(red.y0, c.row, 1.5);
    EXPECT_NEAR(red.y1, c.row, 1.5);
    // Both markers at the right end, the green one over the blue one.
    EXPECT_TRUE(ringAt(plot, 1190, c.row, kGreen));
    EXPECT_FALSE(plot.any(kBlue, 1180, int(c.row) - 10, 1199, int(c.row) + 10));
    expectPositions(runCentresInColumn(plot, 597), c.yticks, 1.0);
}

constexpr double kThird = 290.0 / 3;
INSTANTIATE_TEST_SUITE_P(
    Rows, ConstantsLieOnTheTopOrBottomRow,
    ::testing::Values(ConstantRow{"Positive", "3", 10, {10, 300 - 2 * kThird, 300 - kThird, 300}},
                      // Below 0 the ticks still stand above the axis.
                      ConstantRow{
                          "Negative", "0-3", 590, {10, 300 - 2 * kThird, 300 - kThird, 300}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PlotterTest, DerivativeOfASquareIsAStraightLine) {
    run(PlotMode::derivative, "x^2\n0\n2\n");
    ASSERT_EQ(delays, std::vector<int>{kPlotPause});
    EXPECT_EQ(transcript(), std::string(kPrompt) + kLimits + kPlotting);
    // 2x over [0, 2]: from (600, 300) to (1190, 10), within a pixel or two in every column
    // clear of the markers.
    for (int x = 615; x <= 1175; x += 20) {
        double y = 300 - 290.0 * (x - 600) / 590;
        SCOPED_TRACE(x);
        EXPECT_TRUE(plot.any(kRed, x, int(y) - 2, x, int(y) + 2));
    }
    EXPECT_TRUE(ringAt(plot, 1190, 10, kBlue));
}

TEST_F(PlotterTest, DerivativeOfTangentHasItsMinimumOfOneAtZero) {
    // sec^2 x >= 1, least at x = 0. Near the poles the derivative is large and its quotients
    // agree only relative to their size; they never give 0 there.
    run(PlotMode::derivative, "tan(x)\n-5\n5\n");
    ASSERT_EQ(delays, std::vector<int>{kPlotPause});
    EXPECT_EQ(transcript(), std::string(kPrompt) + kLimits + kPlotting);
    EXPECT_TRUE(ringAt(plot, 600, 300, kGreen));
}

TEST_F(PlotterTest, LegendShowsTheExtremaAndStaysOffTheBackground) {
    plotFunction("x*x", -2, 2);
    ASSERT_EQ(delays, std::vector<int>{kPlotPause});
    // The legend's texts are sprites of the call: dark on the shown page during the pause,
    // gone once the plotter returns, while the imprinted plot stays on the background.
    EXPECT_TRUE(plot.any(kBlack, 20, 562, 290, 598));
    Frame background = capture(2);
    Frame shown = capture(0);
    EXPECT_FALSE(background.any(kBlack, 20, 562, 290, 598));
    EXPECT_EQ(boxOf(background, kRed).x0, boxOf(plot, kRed).x0);
    EXPECT_TRUE(ringAt(background, 895, 10, kBlue));
    EXPECT_TRUE(ringAt(background, 600, 300, kGreen));
    EXPECT_TRUE(background.any(kBlue, 0, 563, 14, 577));
    EXPECT_TRUE(background.any(kGreen, 0, 583, 14, 597));
    EXPECT_EQ(shown.px, background.px);
}

TEST_F(PlotterTest, RefusedLimitsAreAskedAgainWithoutTheFunction) {
    // Equal limits, reversed limits, then text, a decimal at each prompt, two whole numbers
    // on one line, and finally one whole number on each line.
    run(PlotMode::function, "x\n3\n3\n5\n2\nabc\n2.5\n0\n1.5\n0 1\n0\n1\n");
    ASSERT_EQ(delays, std::vector<int>{kPlotPause});
    const std::string underline = "____________________________________\n\n";
    const std::string lower = "\nEnter the Lower Limit 'a' :\n";
    const std::string upper = "Enter the Upper Limit 'b' :\n";
    const std::string notWhole = "NOT A VALID WHOLE NUMBER, PLEASE TYPE IT AGAIN\n";
    const std::string expected = std::string(kPrompt) + kLimits + "!!!  Are you Kidding  !!!\n\n" +
                                 kTryAgain + kLimits + underline +
                                 "Upper Limit is less than Lower Limit\n\n" + underline +
                                 kTryAgain + lower + notWhole + lower + notWhole + lower + upper +
                                 notWhole + lower + notWhole + kLimits + kPlotting;
    EXPECT_EQ(transcript(), expected);
    EXPECT_STREQ(fun, "x");
    // The limits finally used: [0, 1] (on the background, clear of the live y axis).
    Box red = boxOf(capture(2), kRed);
    EXPECT_NEAR(red.x0, 600, 1.5);
    EXPECT_NEAR(red.x1, 1190, 1.5);
}

TEST_F(PlotterTest, IntervalsBeyondTheBoundAreAskedAgain) {
    // b - a of 4e9 leaves the int range; 100001 units would need 10,000,101 samples.
    run(PlotMode::function, "x\n-2000000000\n2000000000\n0\n100001\n0\n1\n");
    ASSERT_EQ(delays, std::vector<int>{kPlotPause});
    const std::string refusal =
        "The interval is too long: b - a may be at most 100000\n\n" + std::string(kTryAgain);
    EXPECT_EQ(transcript(),
              std::string(kPrompt) + kLimits + refusal + kLimits + refusal + kLimits + kPlotting);
}

// A whole number beyond an int gets the limits message of the other tools once both limits are
// typed, not the refusal of a line that is no whole number.
TEST_F(PlotterTest, LimitsBeyondAnIntGetTheLimitsMessage) {
    run(PlotMode::function, "x\n2147483648\n5\n0\n-99999999999999999999\n0\n1\n");
    ASSERT_EQ(delays, std::vector<int>{kPlotPause});
    const std::string refusal =
        "PLEASE GIVE LIMITS BETWEEN -2147483648 AND 2147483647 !!!\n\n" + std::string(kTryAgain);
    EXPECT_EQ(transcript(),
              std::string(kPrompt) + kLimits + refusal + kLimits + refusal + kLimits + kPlotting);
}

TEST_F(PlotterTest, DomainErrorShowsOneBoxAndNoPlot) {
    plotFunction("log(x)", -1, 1);
    EXPECT_EQ(delays, std::vector<int>{kErrorPause});
    EXPECT_EQ(transcript(), std::string(kPrompt) + kLimits +
                                "PLEASE CHECK YOUR DOMAIN AND GIVE A PROPER DOMAIN !!!\n\n");
    Frame background = capture(2);
    EXPECT_TRUE(boxOf(background, kRed).empty());
    EXPECT_TRUE(boxOf(background, kBlack).empty());
}

// The sample at x = -1000 is worth exactly -1000; in derivative mode every sample is.
TEST_F(PlotterTest, SamplesWorthMinusThousandArePlotted) {
    plotFunction("x", -1001, -999);
    ASSERT_EQ(delays, std::vector<int>{kPlotPause});
    EXPECT_EQ(transcript(), std::string(kPrompt) + kLimits + kPlotting);
    EXPECT_FALSE(boxOf(plot, kRed).empty());
}

TEST_F(PlotterTest, DerivativesWorthMinusThousandArePlotted) {
    run(PlotMode::derivative, "0-8*5*5*5*x\n0\n1\n");
    ASSERT_EQ(delays, std::vector<int>{kPlotPause});
    EXPECT_EQ(transcript(), std::string(kPrompt) + kLimits + kPlotting);
    EXPECT_FALSE(boxOf(plot, kRed).empty());
}

TEST_F(PlotterTest, UnreadableTextEndsWithoutBoxOrPlot) {
    plotFunction("2x", 0, 1);
    EXPECT_TRUE(delays.empty());
    EXPECT_EQ(transcript(), std::string(kPrompt) + kLimits + "INVALID SYNTAX !!!\n\n");
    EXPECT_TRUE(boxOf(capture(2), kBlack).empty());
}

// derivative reports its failures itself; the plotter adds nothing and draws nothing.
struct DerivativeFailureRow {
    const char* name;
    const char* text;
    std::string report;
    std::vector<int> delays;
};
void PrintTo(const DerivativeFailureRow& r, std::ostream* os) { *os << r.text; }

const std::string kPointReport = "PLEASE CHECK THE POINT AND GIVE A PROPER ONE !!!\n\n";
const DerivativeFailureRow kDerivativeFailures[] = {
    {"Reciprocal", "1/x", kPointReport, {kErrorPause}},  // 1/0 at the first sample's right step
    {"Log", "log(x)", kPointReport, {kErrorPause}},
    {"Unreadable", "abc", "INVALID SYNTAX !!!\n\n", {}},
};

using DerivativeFailureIsReportedOnce = PlotterTable<DerivativeFailureRow>;

TEST_P(DerivativeFailureIsReportedOnce, Plot) {
    const DerivativeFailureRow& c = GetParam();
    run(PlotMode::derivative, std::string(c.text) + "\n-1\n1\n");
    EXPECT_EQ(delays, c.delays);
    EXPECT_EQ(transcript(), std::string(kPrompt) + kLimits + c.report);
    EXPECT_TRUE(boxOf(capture(2), kBlack).empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, DerivativeFailureIsReportedOnce,
                         ::testing::ValuesIn(kDerivativeFailures),
                         [](const auto& row) { return std::string(row.param.name); });

// The curve as the pass keeps it (a run per pixel column, the segments between columns) must
// ink exactly the pixels of a line between every two successive samples, for curves of
// every shape on random intervals, narrow (a sample or two per column, ends often on a
// pixel's edge) and wide (thousands per column), in both modes and flat.
TEST(PlotterDrawing, ColumnRunsInkWhatEverySegmentInks) {
    struct Curve {
        const char* text;
        PlotMode mode;
        int widest;  // b - a at most
    };
    const Curve curves[] = {
        {"x", PlotMode::function, 40},          {"x*x", PlotMode::function, 400},
        {"sin(x)", PlotMode::function, 3000},   {"x*sin(x)", PlotMode::function, 200},
        {"tan(x)", PlotMode::function, 30},     {"exp(x)", PlotMode::function, 60},
        {"sqrt(x*x)", PlotMode::function, 300}, {"7", PlotMode::function, 500},
        {"sin(x)", PlotMode::derivative, 300},  {"x*x*x", PlotMode::derivative, 20},
        {"abs(x)", PlotMode::derivative, 8},
    };
    std::mt19937 random(20261218);
    for (const Curve& c : curves) {
        for (int n = 0; n < 3; ++n) {
            const int width = std::uniform_int_distribution<int>(1, c.widest)(random);
            const int a = std::uniform_int_distribution<int>(-width, 2 * width)(random) - width;
            SCOPED_TRACE(::testing::Message()
                         << c.text << (c.mode == PlotMode::derivative ? " (derivative)" : "")
                         << " over [" << a << ", " << a + width << "]");
            support::setFunctionText(c.text);
            PlotSamples p;
            p.a = a;
            p.b = a + width;
            p.count = 100 * width + 1;
            p.mode = c.mode;
            Frame runs, segments;
            {
                App app;
                app.runPart({}, "", [&] {
                    ASSERT_EQ(samplePlot(p), Failure::none);
                    drawCurve(p, choosePlotScale(p.a, p.b, p.ymin, p.ymax));
                    runs = capture(2);
                });
            }
            {
                App app;
                app.runPart({}, "", [&] {
                    const PlotScale s = choosePlotScale(p.a, p.b, p.ymin, p.ymax);
                    const Color red = COLOR("red");
                    double x0 = 0, y0 = 0;
                    p.evaluate(0, p.count, [&](int k, double y, double) {
                        double x1 = s.screenX(p.X(k)), y1 = s.screenY(p.constant ? p.ymax : y);
                        double from[2] = {x0, y0};
                        x0 = x1;
                        y0 = y1;
                        if (k > 0 && clipSegment(from[0], from[1], x1, y1, -1000, -1000, kW + 1000,
                                                 kH + 1000)) {
                            imprintCurveSegment(from[0], from[1], x1, y1, red);
                        }
                    });
                    segments = capture(2);
                });
            }
            EXPECT_TRUE(segments.any(kRed, 0, 0, kW - 1, kH - 1));
            EXPECT_EQ(compare(segments, runs).describe("every segment", "column runs"), "");
        }
    }
}

TEST_F(PlotterTest, AllZeroSamplesDrawOnTheAxis) {
    plotFunction("0", -1, 1);
    ASSERT_EQ(delays, std::vector<int>{kPlotPause});
    // The live x axis covers the curve during the pause; the background shows it on top.
    Box red = boxOf(capture(2), kRed);
    ASSERT_FALSE(red.empty());
    EXPECT_NEAR(red.x0, 305, 1.5);
    EXPECT_NEAR(red.x1, 895, 1.5);
    EXPECT_NEAR(red.y0, 300, 1.5);
    EXPECT_NEAR(red.y1, 300, 1.5);
    // No y tick but the one on the axis, which the curve covers.
    EXPECT_TRUE(awayFromAxis(runCentresInColumn(plot, 597)).empty());
    expectPositions(runCentresInRow(plot, 297), {305, 600, 895}, 1.0);
    EXPECT_TRUE(ringAt(plot, 895, 300, kGreen));
}

TEST_F(PlotterTest, HugeValuesFillTheYAxisWithTicks) {
    // About 1e304 units above the axis: one tick per pixel row from the axis to row 10.
    plotFunction("exp(x)", 699, 700);
    ASSERT_EQ(delays, std::vector<int>{kPlotPause});
    std::vector<double> runs = runCentresInColumn(plot, 597);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(plot.at(597, 10) == kBlack && plot.at(597, 300) == kBlack);
    EXPECT_NE(plot.at(597, 8), kBlack);
    EXPECT_TRUE(ringAt(plot, 1190, 10, kBlue));
}

TEST_F(PlotterTest, FarRightIntervalsDrawOnlyTheTicksOnScreen) {
    // Two billion ticks in the right layout, all but a few beyond the window's edge.
    plotFunction("x", 2000000000, 2000000001);
    ASSERT_EQ(delays, std::vector<int>{kPlotPause});
    std::vector<double> runs = runCentresInRow(plot, 297);
    ASSERT_EQ(runs.size(), 2u);  // the y axis and one band of ticks to the edge
    EXPECT_NEAR(runs[0], 600, 1.0);
    EXPECT_EQ(plot.at(1199, 297), kBlack);
    EXPECT_NE(plot.at(1185, 297), kBlack);
    EXPECT_TRUE(plot.any(kRed, 1188, 8, 1192, 12));
}

}  // namespace
