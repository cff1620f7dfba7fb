// The numerical derivative: its values against derivatives known in closed form, and its
// failures, with no canvas; then its failures as reportFailure shows them on the headless
// canvas (the red point box for 5 virtual seconds, the "INVALID SYNTAX !!!" line).
#include "derivative.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "backends/headless.h"
#include "canvas.h"
#include "colours.h"
#include "console.h"
#include "console_redirect.h"
#include "evaluator.h"
#include "function_text.h"
#include "scan_state.h"
#include "tool_dialogue.h"
#include "window_size.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The derivative of text at x, without any report.
Result slope(const char* text, double x) {
    support::setFunctionText(text);
    const Result d = derivativeAt(TypedFunction(), x);
    EXPECT_EQ(i, 0);
    return d;
}

std::string pointName(const char* text, double x) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s at %.17g", text, x);
    return buf;
}

// Where two successive one-sided quotients agree within the tolerance and rounding cannot have
// made them agree, each side accepts the quotient of its step 10^-k, bit for bit:
// (f(x + h) - f(x)) / h on the right, (f(x) - f(x - h)) / h on the left; the answer is their
// mean.
TEST(DerivativeValue, FirstAgreeingQuotientsGiveTheMeanBitForBit) {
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
        {"x", [](double v) { return v; }, 5.0, 1},
        {"7", [](double) { return 7.0; }, 1e300, 1},  // x + h is x: both quotients 0
        {"sin(x)*cos(x)", [](double v) { return std::sin(v) * std::cos(v); }, 0.3, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(pointName(c.text, c.x));
        double h = 1;
        for (int k = 0; k < c.k; ++k) h /= 10;
        const double right = (c.f(c.x + h) - c.f(c.x)) / h;
        const double left = (c.f(c.x) - c.f(c.x - h)) / h;
        const Result d = slope(c.text, c.x);
        ASSERT_TRUE(d.ok());
        EXPECT_EQ(d.value, (right + left) / 2);
    }
}

// Where rounding alone could have made two quotients agree, the extrapolated answer is given:
// every row here was answered wrongly by the agreement test alone.
TEST(DerivativeValue, PointsWhereRoundingFoolsTheAgreementAreAnsweredRight) {
    const struct {
        const char* text;
        double x;
        const char* printed;
    } cases[] = {
        {"x*x", 7777777, "1.55556e+07"},
        {"x*x", 4.4e9, "8.8e+09"},
        {"x*x", 1e11, "2e+11"},
        {"x^9", 100, "9e+16"},
        {"exp(x)", 100, "2.68812e+43"},
        {"cot(x)", 600, "-512.272"},
        {"x*x", 1e5, "200000"},
        {"x^3", 1000, "3e+06"},
        {"exp(x)", 30, "1.06865e+13"},
        {"1/x", 1e-100, "-1e+200"},
        {"x", 1e20, "1"},  // no step at most 1 moves away from x
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(pointName(c.text, c.x));
        const Result d = slope(c.text, c.x);
        ASSERT_TRUE(d.ok());
        EXPECT_EQ(formatNumber(d.value), c.printed);
    }
}

// A derivative known in closed form. Where the function is smooth and far from overflow, and
// the first steps of 1 keep to its domain, points up to answeredUpTo in size must be answered.
struct Known {
    const char* text;
    long double (*f)(long double);
    long double (*df)(long double);
    double answeredUpTo;
};

using L = long double;
const Known kKnown[] = {
    {"x", [](L v) { return v; }, [](L) { return 1.0L; }, 1e12},
    {"0-2*x+7", [](L v) { return -2 * (v + 7); }, [](L) { return -2.0L; }, 1e12},
    {"x*x", [](L v) { return v * v; }, [](L v) { return 2 * v; }, 1e12},
    {"x^3", [](L v) { return v * v * v; }, [](L v) { return 3 * v * v; }, 1e12},
    {"x^9", [](L v) { return std::pow(v, 9.0L); }, [](L v) { return 9 * std::pow(v, 8.0L); }, 1e12},
    {"x*exp(x)", [](L v) { return v * std::exp(v); }, [](L v) { return (1 + v) * std::exp(v); },
     1e12},
    {"x*sin(x)", [](L v) { return v * std::sin(v); },
     [](L v) { return std::sin(v) + v * std::cos(v); }, 1e12},
    {"x*x*x/exp(x)", [](L v) { return v * v * v / std::exp(v); },
     [](L v) { return (3 * v * v - v * v * v) / std::exp(v); }, 1e12},
    {"exp(x)", [](L v) { return std::exp(v); }, [](L v) { return std::exp(v); }, 1e12},
    {"sinh(x)", [](L v) { return std::sinh(v); }, [](L v) { return std::cosh(v); }, 1e12},
    {"sin(x)", [](L v) { return std::sin(v); }, [](L v) { return std::cos(v); }, 1e12},
    {"cos(x)", [](L v) { return std::cos(v); }, [](L v) { return -std::sin(v); }, 1e12},
    {"log(x)", [](L v) { return std::log(v); }, [](L v) { return 1 / v; }, 1e12},
    {"sqrt(x)", [](L v) { return std::sqrt(v); }, [](L v) { return 1 / (2 * std::sqrt(v)); }, 1e12},
    {"atan(x)", [](L v) { return std::atan(v); }, [](L v) { return 1 / (1 + v * v); }, 1e12},
    {"1/x", [](L v) { return 1 / v; }, [](L v) { return -1 / (v * v); }, 1e12},
    {"exp(sin(x))", [](L v) { return std::exp(std::sin(v)); },
     [](L v) { return std::cos(v) * std::exp(std::sin(v)); }, 1e12},
    // Steep near its poles: there the steps that fit between them are drowned by rounding.
    {"tan(x)", [](L v) { return std::tan(v); }, [](L v) { return 1 / (std::cos(v) * std::cos(v)); },
     1e10},
    // Rounding x*x shakes the value by a unit of x*x, which soon outweighs its turns.
    {"sin(x*x)", [](L v) { return std::sin(v * v); }, [](L v) { return 2 * v * std::cos(v * v); },
     100},
};

// Points from 1e-3 to 1e16, both signs: each power of ten and three times it, near zeros of
// the derivatives above (where the tolerance is absolute), and 400 more spread evenly over
// the powers of ten by a fixed pseudo-random sequence.
std::vector<double> sweepPoints() {
    std::vector<double> points;
    for (double m = 1e-3; m < 2e16; m *= 10) {
        for (double s : {1.0, 3.0}) points.push_back(s * m);
    }
    const double pi = std::acos(-1.0);
    for (double k : {0.5, 1.0, 1.5, 100.5, 1e6 + 0.5}) {
        for (double off : {0.0, 1e-9, 1e-4}) points.push_back(k * pi + off);
    }
    for (double v : {1.0, 2.0, 3.0, 1e-6, 2.0288, 4.9132}) points.push_back(v);
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (int k = 0; k < 200; ++k) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const double unit = static_cast<double>(state >> 11) * 0x1p-53;
        points.push_back(std::pow(10.0, -3 + 19 * unit));
    }
    const std::size_t positive = points.size();
    for (std::size_t k = 0; k < positive; ++k) points.push_back(-points[k]);
    return points;
}

// Reasons a point of a smooth function far from overflow may be refused: a step 10^-k of
// the one-sided quotients meets a point outside the domain or a pole (the point fails as
// the step-halving refinement does), or the derivative changes by a tenth within 1000 doubles of
// x (no step is small enough beside the change and large enough beside the doubles).
bool stepsLeaveDomain(const Known& k, double x) {
    double h = 1;
    for (int j = 0; j <= 20; ++j, h /= 10) {
        const double right = x + h, left = x - h;  // as the quotients round them
        if (!std::isfinite(k.f(right)) || !std::isfinite(k.f(left))) return true;
    }
    return false;
}
bool steep(const Known& k, double x) {
    const double near = 1000 * (std::nextafter(std::fabs(x), kInf) - std::fabs(x));
    const long double slope = k.df(x);
    return std::fabs(k.df(x + near) - slope) > 0.1L * std::fabs(slope) ||
           std::fabs(k.df(x - near) - slope) > 0.1L * std::fabs(slope);
}

// Every answer within 1e-4 of the true derivative relative to it (absolute where it is below
// 1), or refused as a point that cannot be computed, never any other failure; and refused
// only for a reason.
TEST(DerivativeValue, SweepOfKnownDerivativesIsRightOrRefused) {
    int covered = 0, refused = 0;
    for (const Known& k : kKnown) {
        for (double x : sweepPoints()) {
            const long double value = k.f(x);
            if (std::isnan(value)) continue;  // outside the domain
            SCOPED_TRACE(pointName(k.text, x));
            const long double truth = k.df(x);
            ++covered;
            const Result d = slope(k.text, x);
            if (!d.ok()) {
                ++refused;
                EXPECT_EQ(d.failure, Failure::point);
                const bool farFromOverflow = std::fabs(value) < 1e200L && std::fabs(truth) < 1e200L;
                EXPECT_FALSE(farFromOverflow && std::fabs(x) <= k.answeredUpTo &&
                             !stepsLeaveDomain(k, x) && !steep(k, x))
                    << "refused";
                continue;
            }
            // The first steps, x - 1 and x + 1, are always taken.
            EXPECT_TRUE(std::isfinite(k.f(x - 1.0L)) && std::isfinite(k.f(x + 1.0L)));
            const long double tolerance = 1e-4L * std::max(1.0L, std::fabs(truth));
            EXPECT_LE(std::fabs(d.value - truth), tolerance)
                << "got " << d.value << ", true " << static_cast<double>(truth);
        }
    }
    std::printf("derivative sweep: %d points, %d refused\n", covered, refused);
}

TEST(DerivativeValue, FailuresSayWhy) {
    const struct {
        const char* text;
        double x;
        Failure failure;
    } cases[] = {
        {"2x", 1.0, Failure::unreadable},
        {"", 1.0, Failure::unreadable},
        {"x+", 1.0, Failure::unreadable},
        {"sin(x", 1.0, Failure::unreadable},
        {"log(x)", 0.5, Failure::point},  // the first left-hand step is log(-0.5)
        {"1/x", 0.0, Failure::point},     // infinite at the point itself
        {"x", kNaN, Failure::point},
        {"x", kInf, Failure::point},
        {"7", -kInf, Failure::point},
        {"7", kNaN, Failure::point},
        {"x^2", 1e300, Failure::point},
        {"log(x)", -1.0, Failure::point},
        // One-sided quotients that grow without end until the step is 0: no slope.
        {"sqrt(x)", 0.0, Failure::point},
        {"sqrt(abs(x))", 0.0, Failure::point},
        // No step can see the slope of a sine whose neighbouring points lie 16384 apart.
        {"sin(x)", 1e20, Failure::point},
        // The derivative overflows.
        {"exp(x)", 709.0, Failure::point},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(pointName(c.text, c.x));
        EXPECT_EQ(slope(c.text, c.x).failure, c.failure);
    }
}

// -1000 is a value wherever it turns up: as the function's value at the point, or as the
// derivative itself.
TEST(DerivativeValue, MinusThousandIsAValue) {
    Result d = slope("0-8*5*5*5*x", 3.0);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.value, -1000.0);
    d = slope("x^3", -10.0);
    ASSERT_TRUE(d.ok());
    EXPECT_NEAR(d.value, 300.0, 1e-4);
}

// Derivatives of many points at once: each point's answer, failure or error bound as
// derivativeAt gives it alone, bit for bit. Points 0.01 apart take the steps that land on a
// neighbour from it; their sides are refined together, step by step: sides that stop at the
// first steps (x, 7), that need steps far beyond the first few (exp(x), x*x*x far from 0),
// points where the function or a step's value is not finite (sqrt(x) below 0, tan near its
// poles) or whose steps fall into narrow gaps of the domain (near every multiple of pi / 9),
// kinks, and a text that cannot be read.
TEST(DerivativeValue, ManyPointsAtOnceAreEachAsAlone) {
    const struct {
        const char* text;
        double a, b;
    } cases[] = {
        {"x", -3, 3},      {"7", 0, 1},           {"sin(x)", 99990, 99995},
        {"exp(x)", 0, 30}, {"x*x*x", 1000, 1001}, {"sqrt(x)", -1, 1},
        {"tan(x)", -5, 5}, {"abs(x)", -1, 1},     {"log(abs(sin(9*x))-1/9*9)", 3, 9},
        {"2x", 0, 1},
    };
    const auto sameBits = [](double p, double q) { return std::memcmp(&p, &q, sizeof p) == 0; };
    for (const auto& c : cases) {
        support::setFunctionText(c.text);
        const TypedFunction f;
        std::vector<double> x;
        for (int k = 0; c.a + 0.01 * k <= c.b; ++k) x.push_back(c.a + 0.01 * k);
        std::vector<Result> many(x.size());
        derivativesAt(f, x.data(), many.data(), x.size());
        int failures = 0;
        for (std::size_t k = 0; k < x.size(); ++k) {
            SCOPED_TRACE(pointName(c.text, x[k]));
            const Result alone = derivativeAt(f, x[k]);
            ASSERT_EQ(many[k].failure, alone.failure);
            failures += !alone.ok();
            if (!alone.ok()) continue;
            ASSERT_TRUE(sameBits(many[k].value, alone.value))
                << many[k].value << " " << alone.value;
            ASSERT_TRUE(sameBits(many[k].error, alone.error));
        }
        // The gaps fail some points and not others.
        if (std::strncmp(c.text, "log", 3) == 0) {
            EXPECT_GT(failures, 0);
            EXPECT_LT(failures, static_cast<int>(x.size()));
        }
    }
}

// ---- the same numbers, with the failure reported ----

constexpr int kBoxPauseMs = 5000;
using support::kRed;
using support::kWhite;
// Inside the box (500 x 80 around the window's centre), clear of its text.
constexpr int kBoxX = 370;
constexpr int kBoxY = 300;

class DerivativeReport : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        canvas::initCanvas("PLOT GRAPH", kWindowWidth, kWindowHeight);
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

    double at(const char* text, double x) {
        support::setFunctionText(text);
        console.restart("");
        boxes = 0;
        redDuringPause = true;
        const Result d = derivativeAt(TypedFunction(), x);
        if (d.ok()) return d.value;
        reportFailure(d.failure);
        return kSentinel;
    }

    ConsoleRedirect console{""};
    int boxes = 0;
    bool redDuringPause = true;
};

TEST_F(DerivativeReport, AValueIsReturnedWithNoReport) {
    EXPECT_EQ(at("x^2", 3.0), slope("x^2", 3.0).value);
    EXPECT_EQ(at("0-8*5*5*5*x", 3.0), -1000.0);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(console.transcript(), "");
}

TEST_F(DerivativeReport, APointThatCannotBeComputedShowsOneBox) {
    const struct {
        const char* text;
        double x;
    } cases[] = {{"log(x)", 0.5}, {"sqrt(abs(x))", 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(at(c.text, c.x), kSentinel);
        EXPECT_EQ(boxes, 1);
        EXPECT_TRUE(redDuringPause);
        EXPECT_EQ(console.transcript(), "PLEASE CHECK THE POINT AND GIVE A PROPER ONE !!!\n\n");
        EXPECT_EQ(headless::pixel(0, kBoxX, kBoxY), kWhite);  // gone after its pause
    }
}

TEST_F(DerivativeReport, UnreadableTextWritesOneLineAndShowsNoBox) {
    EXPECT_EQ(at("2x", 1.0), kSentinel);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(console.transcript(), "INVALID SYNTAX !!!\n\n");
}

}  // namespace
