// The numerical derivative on the headless canvas: values, and its own reports (the red
// point box for 5 virtual seconds, the "INVALID SYNTAX !!!" line), at most one per call.
#include "derivative.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "canvas.h"
#include "evaluator.h"
#include "headless.h"
#include "scan_state.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr unsigned long kRed = 0xFF0000;
constexpr unsigned long kWhite = 0xFFFFFF;
constexpr int kBoxPauseMs = 5000;
// Inside the box (500 x 80 around the window's centre), clear of its text.
constexpr int kBoxX = 370;
constexpr int kBoxY = 300;

const std::string kPointMessage = "PLEASE CHECK THE POINT AND GIVE A PROPER ONE !!!\n\n";
const std::string kSyntaxMessage = "INVALID SYNTAX !!!\n\n";

class Derivative : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        canvas::initCanvas("PLOT GRAPH", 1200, 600);
        headless::setDelayHook([this](int ms) {
            if (ms != kBoxPauseMs) return;
            ++boxes;
            redDuringPause = redDuringPause && headless::pixel(0, kBoxX, kBoxY) == kRed;
        });
        oldOut = std::cout.rdbuf(out.rdbuf());
    }
    void TearDown() override {
        std::cout.rdbuf(oldOut);
        headless::setDelayHook({});
        canvas::closeCanvas();
        headless::reset();
    }

    // The derivative of text at x; console output and boxes of this call only.
    double at(const char* text, double x) {
        std::memset(fun, 0, sizeof fun);
        std::strncpy(fun, text, sizeof fun - 1);
        out.str("");
        boxes = 0;
        redDuringPause = true;
        const double d = derivative(x);
        EXPECT_EQ(i, 0);
        return d;
    }

    std::ostringstream out;
    std::streambuf* oldOut = nullptr;
    int boxes = 0;
    bool redDuringPause = true;
};

TEST_F(Derivative, ValuesOfReadableFunctions) {
    // The mean of the two sides cancels their first-order errors.
    EXPECT_NEAR(at("x^2", 3.0), 6.0, 1e-8);
    EXPECT_NEAR(at("x", 5.0), 1.0, 1e-9);
    EXPECT_NEAR(at("sin(x)*cos(x)", 0.3), std::cos(0.6), 1e-6);
    // Each side of sin at 0 accepts its quotient at step 0.001, not 0.01 or 0.0001.
    double hd = 1;
    for (int k = 0; k < 3; ++k) hd /= 10;
    EXPECT_EQ(at("sin(x)", 0.0), std::sin(hd) / hd);
    EXPECT_NEAR(at("sin(x)", 0.0), std::sin(0.001) / 0.001, 1e-15);
    // A corner: the right side accepts 1, the left side -1.
    EXPECT_EQ(at("abs(x)", 0.0), 0.0);
    EXPECT_EQ(at("7", 0.0), 0.0);
    EXPECT_EQ(at("7", 1e300), 0.0);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(out.str(), "");
}

// -1000 is a value wherever it turns up: as the function's value at the point, or as the
// derivative itself.
TEST_F(Derivative, MinusThousandIsNoFailure) {
    EXPECT_EQ(at("0-8*5*5*5*x", 3.0), -1000.0);
    EXPECT_FALSE(derivativeFailed());
    EXPECT_NEAR(at("x^3", -10.0), 300.0, 1e-4);
    EXPECT_FALSE(derivativeFailed());
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(out.str(), "");
}

TEST_F(Derivative, PointOutsideTheDomainShowsOneBox) {
    const struct {
        const char* text;
        double x;
    } cases[] = {
        {"log(x)", 0.5},   // the first left-hand step is log(-0.5)
        {"1/x", 0.0},      // infinite at the point itself: no step at all
        {"sqrt(x)", 0.0},  // right side runs down to a step of 0, then sqrt(-1) on the left
        {"x", kNaN},      {"x", kInf}, {"x^2", 1e300}, {"log(x)", -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.x));
        EXPECT_EQ(at(c.text, c.x), kSentinel);
        EXPECT_TRUE(derivativeFailed());
        EXPECT_EQ(boxes, 1);
        EXPECT_TRUE(redDuringPause);
        EXPECT_EQ(out.str(), kPointMessage);
        EXPECT_EQ(headless::pixel(0, kBoxX, kBoxY), kWhite);  // gone after its pause
    }
}

TEST_F(Derivative, UnreadableTextWritesOneLineAndShowsNoBox) {
    for (const char* text : {"2x", "", "x+", "sin(x"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(at(text, 1.0), kSentinel);
        EXPECT_TRUE(derivativeFailed());
        EXPECT_EQ(boxes, 0);
        EXPECT_EQ(out.str(), kSyntaxMessage);
    }
}

// Sides that never settle end once the step reaches 0, with a quotient that is not a number;
// the caller's check of the result reports it.
TEST_F(Derivative, NoSideRunsForever) {
    EXPECT_TRUE(std::isnan(at("sqrt(abs(x))", 0.0)));
    EXPECT_EQ(at("7", kNaN), 0.0);
    EXPECT_EQ(at("7", -kInf), 0.0);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(out.str(), "");
}

}  // namespace
