// Error bounds beside the values. FunctionProgram::value(x, error) and preciseValue in Wide and
// Wider against values known independently (bounds_truths.inc, from mpmath): the bound must
// hold wherever one is given, across magnitudes and signs, for cancelling texts too; it must
// not be absurdly loose for ordinary values; knownValue's digits must be right. Also the
// domains of the precise evaluation and its huge arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "evaluator.h"
#include "function_text.h"
#include "precise_value.h"
#include "wider_constants.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Truth {
    const char* text;
    double x;
    const char* value;  // the exact value at the double x, to 64 significant digits
};

const Truth kTruths[] = {
#include "bounds_truths.inc"
};

std::string where(const Truth& t) {
    char s[160];
    std::snprintf(s, sizeof s, "\"%s\" at %.17g (true %s)", t.text, t.x, t.value);
    return s;
}

std::string show(const Wider& w) { return w.str(20, std::ios_base::scientific); }

// |value - truth| <= error, in Wider; the truth's own last digit allowed for.
template <class Real>
bool within(const Real& value, const Real& error, const Wider& truth) {
    const Wider slack = abs(truth) * Wider("1e-63");
    return abs(Wider(value) - truth) <= Wider(error) + slack;
}

TEST(EvaluatorBounds, DoubleBoundsHoldAgainstKnownValues) {
    int bounded = 0;
    for (const Truth& t : kTruths) {
        support::setFunctionText(t.text);
        const FunctionProgram f;
        double error = -1;
        const double v = f.value(t.x, error);
        ASSERT_FALSE(f.failed()) << t.text;
        if (!(error < kInf)) continue;
        ++bounded;
        const Wider truth(t.value);
        EXPECT_TRUE(within(Wider(v), Wider(error), truth))
            << where(t) << ": value " << v << ", off by " << show(abs(Wider(v) - truth))
            << ", bound " << error;
    }
    // Most rows get a bound: unbounded ones are the overflows and the lost arguments.
    EXPECT_GT(bounded, static_cast<int>(std::size(kTruths) * 8 / 10));
}

template <class Real>
void preciseBoundsHold(const char* name) {
    int bounded = 0;
    for (const Truth& t : kTruths) {
        support::setFunctionText(t.text);
        const FunctionProgram f;
        const Bounded<Real> b = preciseValue<Real>(f, t.x);
        if (!(b.error < std::numeric_limits<Real>::infinity())) continue;
        ++bounded;
        const Wider truth(t.value);
        EXPECT_TRUE(within(b.value, b.error, truth))
            << name << " " << where(t) << ": value " << show(Wider(b.value)) << ", off by "
            << show(abs(Wider(b.value) - truth)) << ", bound " << show(Wider(b.error));
    }
    EXPECT_GT(bounded, static_cast<int>(std::size(kTruths) * 8 / 10)) << name;
}

TEST(EvaluatorBounds, WideBoundsHoldAgainstKnownValues) { preciseBoundsHold<Wide>("Wide"); }

TEST(EvaluatorBounds, WiderBoundsHoldAgainstKnownValues) { preciseBoundsHold<Wider>("Wider"); }

// The six digits knownValue supports are the true value's six digits.
TEST(EvaluatorBounds, KnownDigitsAreTheTrueDigits) {
    int known = 0, rows = 0;
    for (const Truth& t : kTruths) {
        support::setFunctionText(t.text);
        const FunctionProgram f;
        double error = 0;
        if (!std::isfinite(f.value(t.x, error))) continue;
        const Wider truth(t.value);
        if (truth != 0 && (abs(truth) > Wider(1e308) || abs(truth) < Wider(1e-300))) continue;
        ++rows;
        const Known k = knownValue(f, t.x);
        EXPECT_TRUE(within(Wider(k.value), Wider(k.error), truth))
            << where(t) << ": known " << k.value << " within " << k.error;
        if (!digitsKnown(k.value, k.error, 6)) continue;
        ++known;
        char printed[40], exact[40];
        std::snprintf(printed, sizeof printed, "%.5e", k.value);
        std::snprintf(exact, sizeof exact, "%.5e", static_cast<double>(truth));
        EXPECT_STREQ(printed, exact) << where(t) << " within " << k.error;
    }
    // Every row but zeros and the lost arguments of huge points gets its six digits.
    EXPECT_GT(known, rows * 9 / 10);
}

// Ordinary values are bounded within a few units of their last place.
TEST(EvaluatorBounds, BoundsOfOrdinaryValuesAreTight) {
    const struct {
        const char* text;
        double x;
        double relative;  // error <= relative * |value|
    } cases[] = {
        {"sin(x)", 1.0, 1e-15},      {"cos(x)", 1.0, 1e-15},
        {"tan(x)", 1.0, 1e-15},      {"exp(x)", 3.0, 1e-15},
        {"log(x)", 3.0, 1e-15},      {"sqrt(x)", 2.0, 1e-15},
        {"atan(x)", 0.5, 1e-15},     {"x*x+1", 3.0, 1e-15},
        {"sqrt(1+x*x)", 2.0, 1e-15}, {"sin(x)*cos(x)", 1.0, 1e-14},
        {"exp(sin(x))", 1.0, 1e-14}, {"log(x^2+1)-1", 2.0, 1e-14},
        {"x^9", 1.1, 1e-14},         {"sec(x)+cosec(x)", 1.0, 1e-14},
        {"asin(x/2)", 1.0, 1e-14},   {"tanh(x)^3", 0.7, 1e-14},
        {"1/x/3", 7.0, 1e-15},
    };
    for (const auto& c : cases) {
        support::setFunctionText(c.text);
        const FunctionProgram f;
        double error = -1;
        const double v = f.value(c.x, error);
        EXPECT_LE(error, c.relative * std::fabs(v)) << c.text << " at " << c.x;
        EXPECT_GT(error, 0) << c.text;
    }
}

// Exact values carry no error; values that are not finite carry no bound.
TEST(EvaluatorBounds, ExactAndUndefinedValues) {
    const struct {
        const char* text;
        double x;
        double error;
    } cases[] = {
        {"x", 0.1, 0},           {"7", 3.0, 0},      {"x-x", 0.3, 0},
        {"abs(x)", -2.5, 0},     {"x^0", 5.0, 0},    {"x^1", 0.1, 0},
        {"sqrt(x)", 0.0, 0},     {"2x", 1.0, 0},     {"log(x)", 0.0, kInf},
        {"log(x)", -1.0, kInf},  {"1/x", 0.0, kInf}, {"0/x", 0.0, kInf},
        {"exp(x)", 1e3, kInf},   {"x", kInf, kInf},  {"asin(x)", 2.0, kInf},
        {"1/exp(x)", 1e3, kInf},
    };
    for (const auto& c : cases) {
        support::setFunctionText(c.text);
        const FunctionProgram f;
        double error = -1;
        f.value(c.x, error);
        EXPECT_EQ(error, c.error) << c.text << " at " << c.x;
    }
}

// An argument whose error is large beside the function's scale gets no bound.
TEST(EvaluatorBounds, LostArgumentsGetNoBound) {
    const struct {
        const char* text;
        double x;
    } cases[] = {
        {"log(x^2-1)", 1.0000000000000002},  // of a rounding error
        {"asin(x*x)", 0.99999999999999989},  // next to the edge of the domain
        {"tan(x*x)", 1.2533141373155001},    // x^2 next to a pole
    };
    for (const auto& c : cases) {
        support::setFunctionText(c.text);
        const FunctionProgram f;
        double error = -1;
        const double v = f.value(c.x, error);
        EXPECT_EQ(error, kInf) << c.text << " at " << c.x << ": " << v;
    }
}

// sqrt never moves by more than the square root of its argument's change: where the argument
// is lost, that still bounds it (the square root of 2^-51 + 2^-104, which x^2 - 1 rounds to
// 2^-51, is 2.1073424255447017e-08).
TEST(EvaluatorBounds, SqrtOfALostArgumentIsBoundedByTheRootOfItsError) {
    support::setFunctionText("sqrt(x^2-1)");
    const FunctionProgram f;
    double error = -1;
    const double v = f.value(1.0000000000000002, error);
    EXPECT_LT(error, 1e-7);
    EXPECT_LE(std::fabs(v - 2.1073424255447017e-08), error);
}

// Outside a function's domain the precise evaluation gives what double gives: a NaN or an
// infinity, never an exception; a text that cannot be read the sentinel.
TEST(EvaluatorBounds, PreciseDomainsAsInDouble) {
    const struct {
        const char* text;
        double x;
        bool nan;  // otherwise an infinity
    } cases[] = {
        {"log(x)", -1.0, true},  {"sqrt(x)", -1.0, true},   {"asin(x)", 2.0, true},
        {"acos(x)", -2.0, true}, {"0/x", 0.0, true},        {"log(x)", 0.0, false},
        {"1/x", 0.0, false},     {"cosec(x)", 0.0, false},  {"x", kInf, false},
        {"sin(x)", kInf, true},  {"x", std::nan(""), true}, {"exp(exp(x))", 1e3, false},
    };
    for (const auto& c : cases) {
        support::setFunctionText(c.text);
        const FunctionProgram f;
        const Bounded<Wide> w = preciseValue<Wide>(f, c.x);
        const Bounded<Wider> wr = preciseValue<Wider>(f, c.x);
        EXPECT_EQ(isnan(w.value), c.nan) << c.text << " at " << c.x;
        EXPECT_EQ(isinf(w.value), !c.nan) << c.text << " at " << c.x;
        EXPECT_EQ(isnan(wr.value), c.nan) << c.text << " at " << c.x;
        EXPECT_TRUE(isinf(w.error) && isinf(wr.error)) << c.text << " at " << c.x;
        const Known k = knownValue(f, c.x);
        EXPECT_EQ(std::isnan(k.value), c.nan) << c.text;
        EXPECT_EQ(k.error, kInf) << c.text;
    }
    support::setFunctionText("sin(2x)");
    const FunctionProgram unreadable;
    EXPECT_EQ(preciseValue<Wide>(unreadable, 1.0).value, kSentinel);
    EXPECT_EQ(preciseValue<Wide>(unreadable, 1.0).error, 0);
    EXPECT_EQ(knownValue(unreadable, 1.0).value, kSentinel);
}

// Where the double result is exact, so are the precise ones; and the language is the same.
TEST(EvaluatorBounds, PreciseValuesFollowTheLanguage) {
    const struct {
        const char* text;
        double x;
        double value;
    } cases[] = {
        {"2*x+1", 3.0, 8},   {"x-1+x", 5.0, -1},  {"8/x/2", 2.0, 8},
        {"x^9", 2.0, 512},   {"x^0", 0.0, 1},     {"abs(x)", -2.0, 2},
        {"x/2*x", 3.0, 0.5}, {"sqrt(x)", 9.0, 3}, {"x^3", -10.0, -1000},
    };
    for (const auto& c : cases) {
        support::setFunctionText(c.text);
        const FunctionProgram f;
        EXPECT_EQ(static_cast<double>(preciseValue<Wide>(f, c.x).value), c.value) << c.text;
        EXPECT_EQ(static_cast<double>(preciseValue<Wider>(f, c.x).value), c.value) << c.text;
        const Known k = knownValue(f, c.x);
        EXPECT_EQ(k.value, c.value) << c.text;
        EXPECT_TRUE(digitsKnown(k.value, k.error, 6)) << c.text;
    }
}

TEST(EvaluatorBounds, DigitsKnownOnlyWhereTheIntervalRoundsAlike) {
    EXPECT_TRUE(digitsKnown(1.0, 0, 6));
    EXPECT_TRUE(digitsKnown(0.0, 0, 6));
    EXPECT_TRUE(digitsKnown(1.234564, 1e-10, 6));
    EXPECT_FALSE(digitsKnown(1.2345650000001, 1e-12, 6));  // straddles 1.234565
    EXPECT_FALSE(digitsKnown(1e-20, 1e-19, 6));            // reaches zero
    EXPECT_FALSE(digitsKnown(1.0, kInf, 6));
    EXPECT_FALSE(digitsKnown(std::nan(""), 0.1, 6));
    EXPECT_TRUE(digitsKnown(-3.5, 1e-9, 6));
    EXPECT_TRUE(digitsKnown(1.24, 0.004, 2));
}

// The browser build takes pi and log 2 from their digits (wider_constants.h) instead of from
// Boost's decimal reader: they are the very numbers Boost makes here.
TEST(EvaluatorBounds, BrowserConstantsAreBoosts) {
    using boost::multiprecision::default_ops::get_constant_ln2;
    using boost::multiprecision::default_ops::get_constant_pi;
    using wider_constants::value;
    EXPECT_EQ(value<Wide>(wider_constants::kPiWide), Wide(get_constant_pi<Wide::backend_type>()));
    EXPECT_EQ(value<Wide>(wider_constants::kLog2Wide),
              Wide(get_constant_ln2<Wide::backend_type>()));
    EXPECT_EQ(value<Wider>(wider_constants::kPiWider),
              Wider(get_constant_pi<Wider::backend_type>()));
    EXPECT_EQ(value<Wider>(wider_constants::kLog2Wider),
              Wider(get_constant_ln2<Wider::backend_type>()));
}

}  // namespace
