// The numerical derivative on the headless canvas: values, and its own reports (the red
// point box for 5 virtual seconds, the "INVALID SYNTAX !!!" line), at most one per call.
#include "derivative.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "canvas.h"
#include "console_redirect.h"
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
    }
    void TearDown() override {
        headless::setDelayHook({});
        canvas::closeCanvas();
        headless::reset();
    }

    // The derivative of text at x; console output and boxes of this call only.
    double at(const char* text, double x) {
        std::memset(fun, 0, sizeof fun);
        std::strncpy(fun, text, sizeof fun - 1);
        console.restart("");
        boxes = 0;
        redDuringPause = true;
        const double d = derivative(x);
        EXPECT_EQ(i, 0);
        return d;
    }

    // Console output of the latest call.
    std::string out() const { return console.transcript(); }

    ConsoleRedirect console{""};
    int boxes = 0;
    bool redDuringPause = true;
};

TEST_F(Derivative, ValuesOfReadableFunctions) {
    // The mean of the two sides cancels their first-order errors.
    EXPECT_NEAR(at("x^2", 3.0), 6.0, 1e-8);
    EXPECT_NEAR(at("x", 5.0), 1.0, 1e-9);
    EXPECT_NEAR(at("sin(x)*cos(x)", 0.3), std::cos(0.6), 1e-6);
    EXPECT_NEAR(at("sin(x)", 0.0), std::sin(0.001) / 0.001, 1e-15);
    // A corner: the right side accepts 1, the left side -1.
    EXPECT_EQ(at("abs(x)", 0.0), 0.0);
    EXPECT_EQ(at("7", 0.0), 0.0);
    EXPECT_EQ(at("7", kNaN), 0.0);  // every step gives the same value
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(out(), "");
    EXPECT_FALSE(derivativeFailed());
}

// Where two quotients agree within the tolerance, each side accepts the quotient of its step
// 10^-k, bit for bit: (f(x + h) - f(x)) / h on the right, (f(x) - f(x - h)) / h on the left.
TEST_F(Derivative, SidesAcceptTheFirstStepThatAgreesWithThePreviousOne) {
    const struct {
        const char* text;
        double (*f)(double);
        double x;
        int k;
    } cases[] = {
        {"x^2", [](double v) { return v * v; }, 3.0, 5},
        {"sin(x)", [](double v) { return std::sin(v); }, 0.0, 3},  // not 0.01 or 0.0001
        {"7", [](double) { return 7.0; }, 0.0, 1},
        {"abs(x)", [](double v) { return std::fabs(v); }, 0.0, 1},  // 1 on the right, -1 left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double h = 1;
        for (int k = 0; k < c.k; ++k) h /= 10;
        const double right = (c.f(c.x + h) - c.f(c.x)) / h;
        const double left = (c.f(c.x) - c.f(c.x - h)) / h;
        EXPECT_EQ(at(c.text, c.x), (right + left) / 2);
    }
}

// Values so large that rounding keeps every two successive quotients further apart than the
// tolerance: the steps shrink until x + step equals x, and the quotient that agreed best with
// its predecessor, relative to its size, is taken (never the 0 of the vanished step).
TEST_F(Derivative, LargeValuesAgreeRelativeToTheirSize) {
    const struct {
        const char* text;
        double x;
        double expected;
    } cases[] = {
        {"x*x", 100000.0, 200000.0},
        {"x*x", 1e6, 2e6},
        {"x^3", 1000.0, 3e6},
        {"exp(x)", 30.0, std::exp(30.0)},
        {"tan(x)", 1.57, 1 / (std::cos(1.57) * std::cos(1.57))},  // near the pole
        {"1/x", 1e-100, -1e200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.x));
        const double d = at(c.text, c.x);
        EXPECT_NEAR(d, c.expected, 1e-6 * std::fabs(c.expected));
        EXPECT_FALSE(derivativeFailed());
        EXPECT_EQ(boxes, 0);
        EXPECT_EQ(out(), "");
    }
}

// -1000 is a value wherever it turns up: as the function's value at the point, or as the
// derivative itself.
TEST_F(Derivative, MinusThousandIsNoFailure) {
    EXPECT_EQ(at("0-8*5*5*5*x", 3.0), -1000.0);
    EXPECT_FALSE(derivativeFailed());
    EXPECT_NEAR(at("x^3", -10.0), 300.0, 1e-4);
    EXPECT_FALSE(derivativeFailed());
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(out(), "");
}

TEST_F(Derivative, PointOutsideTheDomainShowsOneBox) {
    const struct {
        const char* text;
        double x;
    } cases[] = {
        {"log(x)", 0.5},  // the first left-hand step is log(-0.5)
        {"1/x", 0.0},     // infinite at the point itself: no step at all
        {"x", kNaN},
        {"x", kInf},
        {"x^2", 1e300},
        {"log(x)", -1.0},
        // Steps that vanish before two quotients agree, even relative to their size: the
        // right-hand quotients of these grow without end until the step is 0.
        {"sqrt(x)", 0.0},
        {"sqrt(abs(x))", 0.0},
        // Points so large that x + 1 is x: no step moves away from the point.
        {"x", 1e20},
        {"7", 1e300},
        {"7", -kInf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.x));
        EXPECT_EQ(at(c.text, c.x), kSentinel);
        EXPECT_TRUE(derivativeFailed());
        EXPECT_EQ(boxes, 1);
        EXPECT_TRUE(redDuringPause);
        EXPECT_EQ(out(), kPointMessage);
        EXPECT_EQ(headless::pixel(0, kBoxX, kBoxY), kWhite);  // gone after its pause
    }
}

TEST_F(Derivative, UnreadableTextWritesOneLineAndShowsNoBox) {
    for (const char* text : {"2x", "", "x+", "sin(x"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(at(text, 1.0), kSentinel);
        EXPECT_TRUE(derivativeFailed());
        EXPECT_EQ(boxes, 0);
        EXPECT_EQ(out(), kSyntaxMessage);
    }
}

}  // namespace
