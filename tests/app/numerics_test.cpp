// The integral, the curve length and the plot's samples, with no canvas: values against closed
// forms across magnitudes, samples that stay within [a, b], the plain Riemann sums bit for bit
// where they already did, and failures (unreadable text, a sample or a sum that is not
// finite) as values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "curve_length.h"
#include "evaluator.h"
#include "function_text.h"
#include "integral.h"
#include "known_digits.h"
#include "plot_samples.h"

namespace {

Result integralOf(const char* text, double a, double b) {
    support::setFunctionText(text);
    return integral(TypedFunction(), a, b);
}

Result lengthOf(const char* text, double a, double b) {
    support::setFunctionText(text);
    return curveLength(TypedFunction(), a, b);
}

std::string interval(const char* text, double a, double b) {
    return std::string(text) + " over [" + std::to_string(a) + ", " + std::to_string(b) + "]";
}

using L = long double;

// The sum of 1,000,001 samples weighted by m = (b - a) / 1e6 is the integral plus m times the
// mean of the end values (the trapezoid rule's correction), up to terms in m^2.
TEST(Integral, SumsAgreeWithClosedForms) {
    const struct {
        const char* text;
        L (*F)(L);  // an antiderivative
        L (*f)(L);
        double a, b;
        double relative;  // the terms in m^2 beside the value
    } cases[] = {
        {"x*x", [](L v) { return v * v * v / 3; }, [](L v) { return v * v; }, 0, 1, 1e-11},
        {"x*x", [](L v) { return v * v * v / 3; }, [](L v) { return v * v; }, -1000, 1000, 1e-11},
        {"sin(x)", [](L v) { return -std::cos(v); }, [](L v) { return std::sin(v); }, 0, 3, 1e-11},
        {"exp(x)", [](L v) { return std::exp(v); }, [](L v) { return std::exp(v); }, -5, 20, 1e-10},
        {"x^9", [](L v) { return std::pow(v, 10.0L) / 10; }, [](L v) { return std::pow(v, 9.0L); },
         1, 1000, 1e-10},
        {"1/x", [](L v) { return std::log(v); }, [](L v) { return 1 / v; }, 1, 1000, 1e-7},
        {"7", [](L v) { return 7 * v; }, [](L) { return 7.0L; }, -2e9, 2e9, 1e-12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(interval(c.text, c.a, c.b));
        const L m = (static_cast<L>(c.b) - c.a) / 1000000;
        const L expected = c.F(c.b) - c.F(c.a) + m * (c.f(c.a) + c.f(c.b)) / 2;
        const Result r = integralOf(c.text, c.a, c.b);
        ASSERT_TRUE(r.ok());
        EXPECT_NEAR(r.value, static_cast<double>(expected),
                    c.relative * std::fabs(static_cast<double>(expected)));
    }
    // x^2 over [0, 1] exactly: m^3 (1 + 4 + ... + n^2) with n = 1e6, which the sum of the
    // 1,000,000 samples without the last one would miss by 1e-6.
    const L n = 1000000;
    EXPECT_NEAR(integralOf("x^2", 0, 1).value,
                static_cast<double>(n * (n + 1) * (2 * n + 1) / 6 / (n * n * n)), 1e-12);
}

// Where the terms cancel down to their rounding, the sum lies within its error bound of 0 and
// 0 is printed, never the noise. Cancellation that leaves the printed digits right is
// answered.
TEST(Integral, SumsLostInTheirOwnRoundingPrintZero) {
    const struct {
        const char* text;
        double a, b;
    } refused[] = {
        {"atan(x)", -3, 3},  // about -1.7e-16 printed once; the integral is 0
        {"sin(x)", -3, 3},   //
        {"x^3", -2, 2},      //
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(interval(c.text, c.a, c.b));
        const Result r = integralOf(c.text, c.a, c.b);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(knownDigits(r.value, r.error), "0");
    }
    // The points of [-100, 100] round unevenly: the sum of sinh's values there is 1.2892e+29
    // (mpmath, every point exact), which its terms' rounding lets be known to two digits once
    // the values are taken in wider precision.
    const Result uneven = integralOf("sinh(x)", -100, 100);
    ASSERT_TRUE(uneven.ok());
    EXPECT_EQ(knownDigits(uneven.value, uneven.error), "1.3e+29");
    const struct {
        const char* text;
        double a, b;
        L expected;  // the integral, m times the mean of the end values, m^2 / 12 (f'(b) - f'(a))
    } answered[] = {
        {"sin(x)", 0, 1000,
         1 - std::cos(1000.0L) + 1e-3L * std::sin(1000.0L) / 2 +
             1e-6L / 12 * (std::cos(1000.0L) - 1)},
        {"x", -10000, 10001, 10000.5L + 20001e-6L / 2},
        {"x^3", -2, 3, (81.0L - 16) / 4 + 5e-6L * (27 - 8) / 2},
        {"atan(x)+1", -3, 3, 6 + 6e-6L},
    };
    for (const auto& c : answered) {
        SCOPED_TRACE(interval(c.text, c.a, c.b));
        const Result r = integralOf(c.text, c.a, c.b);
        ASSERT_TRUE(r.ok());
        EXPECT_NEAR(r.value, static_cast<double>(c.expected),
                    1e-9 * std::fabs(static_cast<double>(c.expected)));
    }
}

// The sample positions, a + k (b - a) / 1e6: never beyond b, rising, the first a and the
// last b where the rounded plain one would pass b, and otherwise the plain ones bit for bit.
TEST(Integral, SamplesStayWithinTheInterval) {
    const struct {
        double a, b;
    } cases[] = {{-122, 1}, {0, 1}, {1.5, 2.2}, {-123, 0}, {-114, 9}, {3, 1e9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(interval("", c.a, c.b));
        const EvenPoints points(c.a, c.b);
        const double m = (c.b - c.a) / 1000000;
        EXPECT_EQ(points.point(0), c.a);
        for (long long k = 1; k < EvenPoints::kCount; ++k) {
            const double plain = c.a + static_cast<double>(k) * m;
            ASSERT_LE(points.point(k), c.b) << "sample " << k;
            ASSERT_GE(points.point(k), points.point(k - 1)) << "sample " << k;
            if (plain <= c.b) {
                ASSERT_EQ(points.point(k), plain) << "sample " << k;
            }
        }
    }
    // The plain last sample, -122 + 1e6 * 1.23e-4, is 1.0000000000000142.
    EXPECT_EQ(EvenPoints(-122, 1).point(EvenPoints::kCount - 1), 1.0);
}

// A function defined up to b only: sqrt(b - x) over whole-number intervals (b - 123, b) whose
// last rounded sample used to pass b. Whatever b, its integral is 2/3 123^1.5, and the sum adds
// m times the mean of the end values, sqrt(123) and 0; its length is the integral of
// sqrt(1 + 1/(4t)) for t from 0 to 123, sqrt(t (t + 1/4)) + ln(sqrt(t) + sqrt(t + 1/4)) / 4
// there less ln(1/2) / 4. Both up to errors of the order of m^1.5 from the corner at b.
TEST(Integral, FunctionsDefinedUpToTheUpperLimitAreIntegrated) {
    const double m = 123e-6;
    const double area = 2.0 / 3.0 * std::pow(123.0, 1.5) + m * std::sqrt(123.0) / 2;
    const double length = std::sqrt(123 * 123.25) +
                          (std::log(std::sqrt(123.0) + std::sqrt(123.25)) - std::log(0.5)) / 4;
    for (const char* text : {"sqrt(0-x)", "sqrt(1-x)", "sqrt(9-x)"}) {
        SCOPED_TRACE(text);
        const double top = text[5] - '0';
        const Result a = integralOf(text, top - 123, top);
        ASSERT_TRUE(a.ok());
        EXPECT_NEAR(a.value, area, 1e-5);
        const Result l = lengthOf(text, top - 123, top);
        ASSERT_TRUE(l.ok());
        EXPECT_NEAR(l.value, length, 1e-5);
    }
}

// Where no sample leaves [a, b], the sum is the plain one, added in order k = 0, 1, ..., 1e6.
TEST(Integral, SumsAreThePlainRiemannSumsBitForBit) {
    const struct {
        const char* text;
        double (*f)(double);
        double a, b;
    } cases[] = {
        {"x*x", [](double v) { return v * v; }, 0, 1},
        {"sin(x)", [](double v) { return std::sin(v); }, 1.5, 2.2},
        {"sin(x)*cos(x)", [](double v) { return std::sin(v) * std::cos(v); }, -7, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(interval(c.text, c.a, c.b));
        const double q = 1000000, m = (c.b - c.a) / q;
        double sumi = 0;
        for (double i = 0; i <= q; i += 1) sumi = sumi + c.f(c.a + i * m) * m;
        const double hl = m;
        double length = 0;
        for (double j = 0; j < q; j += 1) {
            const long double up = c.f((j + 1) * hl + c.a), down = c.f(j * hl + c.a);
            length = static_cast<double>(
                length + std::sqrt(hl * static_cast<long double>(hl) + (up - down) * (up - down)));
        }
        EXPECT_EQ(integralOf(c.text, c.a, c.b).value, sumi);
        EXPECT_EQ(lengthOf(c.text, c.a, c.b).value, length);
    }
}

TEST(CurveLength, LengthsAgreeWithClosedForms) {
    const struct {
        const char* text;
        double a, b;
        long double expected;
    } cases[] = {
        {"2*x", 0, 1, std::sqrt(5.0L)},
        {"x^2", 0, 1, (2 * std::sqrt(5.0L) + std::asinh(2.0L)) / 4},
        {"cosh(x)", 0, 2, std::sinh(2.0L)},
        {"cosh(x)", -600, 600, 2 * std::sinh(600.0L)},
        // x^2 over [0, 1000]: x sqrt(1 + 4x^2) / 2 + asinh(2x) / 4 at 1000.
        {"x*x", 0, 1000, 1000 * std::sqrt(4000001.0L) / 2 + std::asinh(2000.0L) / 4},
        {"7", -2e9, 2e9, 4e9L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(interval(c.text, c.a, c.b));
        const Result r = lengthOf(c.text, c.a, c.b);
        ASSERT_TRUE(r.ok());
        EXPECT_NEAR(r.value, static_cast<double>(c.expected),
                    1e-9 * static_cast<double>(c.expected));
    }
}

TEST(Sums, FailuresAreValues) {
    const struct {
        const char* text;
        double a, b;
        Failure integral, length;
    } cases[] = {
        {"2x", 0, 1, Failure::unreadable, Failure::unreadable},
        {"x+", 0, 1, Failure::unreadable, Failure::unreadable},
        {"log(x)", -1, 1, Failure::domain, Failure::domain},
        {"1/x", 0, 1, Failure::domain, Failure::domain},
        // Finite samples whose sum overflows: cosh(710) is 1.1e308.
        {"cosh(x)", -710, 710, Failure::tooLarge, Failure::tooLarge},
        // Samples near 9e307 of both signs, each times a step of 4295: the terms overflow, but
        // they cancel down to a sum of -8.9888e+307. The length, 1.7e308, still fits.
        {"x^9*x^9*x^9*x^6", -2147483648.0, 2147483647.0, Failure::none, Failure::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(interval(c.text, c.a, c.b));
        EXPECT_EQ(integralOf(c.text, c.a, c.b).failure, c.integral);
        EXPECT_EQ(lengthOf(c.text, c.a, c.b).failure, c.length);
    }
}

PlotSamples plotOf(const char* text, int a, int b, PlotMode mode) {
    support::setFunctionText(text);
    PlotSamples p;
    p.a = a;
    p.b = b;
    p.count = 100 * (b - a) + 1;
    p.mode = mode;
    return p;
}

TEST(PlotSamples, ExtremesTieToTheRight) {
    PlotSamples p = plotOf("x*x", -2, 2, PlotMode::function);
    ASSERT_EQ(samplePlot(p), Failure::none);
    EXPECT_EQ(p.X(p.count - 1), 2.0);
    EXPECT_EQ(p.maxindex, 400);  // 4 at both ends
    EXPECT_EQ(p.xmax, 2.0);
    EXPECT_EQ(p.ymax, 4.0);
    EXPECT_EQ(p.minindex, 200);
    EXPECT_EQ(p.ymin, 0.0);

    // The derivative 2x: least at the left end, greatest at the right one.
    p = plotOf("x*x", -2, 2, PlotMode::derivative);
    ASSERT_EQ(samplePlot(p), Failure::none);
    EXPECT_EQ(p.minindex, 0);
    EXPECT_EQ(p.maxindex, 400);
    EXPECT_NEAR(p.ymax, 4.0, 1e-8);
    EXPECT_NEAR(p.ymin, -4.0, 1e-8);
}

TEST(PlotSamples, FirstSampleThatCannotBePlottedSaysWhy) {
    const struct {
        const char* text;
        PlotMode mode;
        Failure failure;
    } cases[] = {
        {"2x", PlotMode::function, Failure::unreadable},
        {"2x", PlotMode::derivative, Failure::unreadable},
        {"log(x)", PlotMode::function, Failure::domain},
        {"log(x)", PlotMode::derivative, Failure::point},
        {"1/x", PlotMode::derivative, Failure::point},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PlotSamples p = plotOf(c.text, -1, 1, c.mode);
        EXPECT_EQ(samplePlot(p), c.failure);
    }
}

// A curve flat within its values' error bounds is drawn as a constant one: both extremes on
// the last sample, one value, and a legend with the digits that are known; no scale or marker
// is chosen by the rounding of the values.
TEST(PlotSamples, CurvesFlatWithinTheirBoundsAreConstants) {
    const struct {
        const char* text;
        PlotMode mode;
        int a, b;
        const char* legend;
    } cases[] = {
        {"sin(x)^2+cos(x)^2", PlotMode::function, -5, 5, "1"},
        {"acos(x)+asin(x)", PlotMode::function, -1, 1, "1.5708"},
        {"sin(x)^2+cos(x)^2-1", PlotMode::function, -3, 4, "0"},
        {"x", PlotMode::derivative, 0, 3, "1"},
        {"7", PlotMode::derivative, -2, 2, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PlotSamples p = plotOf(c.text, c.a, c.b, c.mode);
        ASSERT_EQ(samplePlot(p), Failure::none);
        EXPECT_TRUE(p.constant);
        EXPECT_EQ(p.ymax, p.ymin);
        EXPECT_EQ(p.maxindex, p.count - 1);
        EXPECT_EQ(p.minindex, p.count - 1);
        EXPECT_EQ(p.ymaxText, c.legend);
        EXPECT_EQ(p.yminText, c.legend);
        if (std::string(c.legend) == "0") {
            EXPECT_EQ(p.ymax, 0.0);
        }
    }
    // A curve that truly varies keeps its extremes, and the legend its six digits.
    PlotSamples p = plotOf("sin(x)", -10, 10, PlotMode::function);
    ASSERT_EQ(samplePlot(p), Failure::none);
    EXPECT_FALSE(p.constant);
    EXPECT_EQ(p.ymaxText, "1");
    EXPECT_EQ(p.yminText, "-1");
    p = plotOf("exp(x)", -3, 1, PlotMode::derivative);
    ASSERT_EQ(samplePlot(p), Failure::none);
    EXPECT_FALSE(p.constant);
    EXPECT_EQ(p.ymaxText, "2.71828");
    EXPECT_EQ(p.yminText, "0.0497871");
}

}  // namespace
