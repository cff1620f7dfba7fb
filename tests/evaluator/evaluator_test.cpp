// The function language: values of texts at points, unreadable texts and the failure flag,
// domain errors, i after each evaluation, mult and checkvalue.
#include "evaluator.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "function_text.h"
#include "scan_state.h"

namespace {

// Infinities compare equal to themselves, so they can stand as expected values in a table; a NaN
// cannot, and rows with one need std::isnan.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Joins times copies of part, so the length is times * part.size(); zero or a negative count gives
// an empty string. repeat("+1", 29) is 58 characters.
std::string repeat(const std::string& part, int times) {
    std::string s;
    for (int k = 0; k < times; ++k) s += part;
    return s;
}

// Loads the text, then evaluates it once at x. The failure flag describes the latest evaluation,
// so a caller that wants valfFailed() must ask before evaluating again.
double eval(const char* text, double x) {
    support::setFunctionText(text);
    return valf(x);
}

// One row of a table: the text, the point it is evaluated at and the value it must give there.
struct Case {
    const char* text;
    double x;
    double expected;
};

// Values through the mathematical library: a few units in the last place.
void expectClose(double expected, double actual) {
    // The tolerance is absolute up to magnitude 1 and relative above it: 1e-14 for an expected
    // 0.25, 5e-14 for an expected 5. An expected NaN or infinity does not belong here; the domain
    // test compares those itself.
    EXPECT_NEAR(actual, expected, 1e-14 * std::max(1.0, std::fabs(expected)));
}

// For rows whose arithmetic is exact in double, such as small integers and halves, so plain
// equality is right. The trace names the text and the point, because a failure inside the loop
// would otherwise not tell which row it came from.
void walkExact(const Case* cases, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(std::string("\"") + c.text + "\" at " + std::to_string(c.x));
        EXPECT_EQ(eval(c.text, c.x), c.expected);
        EXPECT_EQ(i, 0);
    }
}

// For rows that go through the mathematical library. The value is kept in v so that checkvalue
// gets the value and the flag of the same evaluation. It must answer 0, so a row here needs a
// finite result.
void walkClose(const Case* cases, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(std::string("\"") + c.text + "\" at " + std::to_string(c.x));
        const double v = eval(c.text, c.x);
        expectClose(c.expected, v);
        EXPECT_EQ(checkvalue(v, valfFailed()), 0);
        EXPECT_EQ(i, 0);
    }
}

TEST(Evaluator, SimpleTermsReadAsOneCharacterEach) {
    // A digit is a constant whatever x is, hence the unrelated points 123, 5 and -1. The powers
    // reach both ends of the exponent range, 0 and 9, and x^9 at 2 is 512.
    const Case cases[] = {
        {"7", 123.0, 7},   {"0", 5.0, 0},    {"9", -1.0, 9},    {"x", 2.5, 2.5},
        {"x", -0.0, -0.0}, {"x^0", 0.0, 1},  // 0 to the power 0 is 1
        {"x^1", -3.0, -3}, {"x^2", -3.0, 9}, {"x^9", 2.0, 512}, {"cosh(x)^0", 2.0, 1},
    };
    walkExact(cases, std::size(cases));
}

TEST(Evaluator, OperatorsGroupFromTheRightWithoutPrecedence) {
    // Everything right of an operator is evaluated first, as if in parentheses. x-1+x at 5 is
    // 5-(1+5) = -1, 8/x/2 at 2 is 8/(2/2) = 8, and x^2*x+1 at 3 is 9*(3+1) = 36. Only ^ binds
    // tighter, as it belongs to its term. With usual precedence these rows would give 9, 2 and 28.
    const Case cases[] = {
        {"2*x+1", 3.0, 8},
        {"x-1+x", 5.0, -1},
        {"8/x/2", 2.0, 8},
        {"x^2*x+1", 3.0, 36},
        {"x/2*x", 3.0, 0.5},
        {"x-x-x", 5.0, 5},
        {"1+2*3-4/2", 0.0, 1 + 2 * (3 - 4.0 / 2)},
        {"x*x*x", -2.0, -8},
        {"9-x^2", 3.0, 0},
        {"1+x^3", -10.0, -999},  // -1000 inside a text is no failure
    };
    walkExact(cases, std::size(cases));
}

TEST(Evaluator, EveryFunctionInPlainForm) {
    // 0.5 lies inside the domain of log, sqrt, asin and acos and away from the zeros of sin and
    // tan, so one point serves all the plain forms with finite results.
    const double a = 0.5;
    // Grouping from the right holds around functions too: 2*abs(x-3)+1 at 1 is 2*(2+1) = 6, not 5.
    // The last row nests eleven calls in 56 characters, close to the 59 that fit in the array
    // beside the terminator.
    const Case cases[] = {
        {"sin(x)", a, std::sin(a)},
        {"cos(x)", a, std::cos(a)},
        {"tan(x)", a, std::tan(a)},
        {"log(x)", a, std::log(a)},
        {"exp(x)", a, std::exp(a)},
        {"sec(x)", a, 1 / std::cos(a)},
        {"cot(x)", a, 1 / std::tan(a)},
        {"cosec(x)", a, 1 / std::sin(a)},
        {"sqrt(x)", a, std::sqrt(a)},
        {"sinh(x)", a, std::sinh(a)},
        {"cosh(x)", a, std::cosh(a)},
        {"tanh(x)", a, std::tanh(a)},
        {"abs(x)", -a, a},
        {"asin(x)", a, std::asin(a)},
        {"acos(x)", a, std::acos(a)},
        {"atan(x)", a, std::atan(a)},
        {"sin(x)*cos(x)", a, std::sin(a) * std::cos(a)},
        {"sin(x)+1", a, std::sin(a) + 1},
        {"sqrt(1+x*x)", 2.0, std::sqrt(5.0)},
        {"sin(cos(x)+x)", a, std::sin(std::cos(a) + a)},
        {"sin(cos(x))", a, std::sin(std::cos(a))},
        {"2*abs(x-3)+1", 1.0, 2 * (std::fabs(1.0 - 3.0) + 1)},
        {"exp(log(x))*x", 3.0, std::exp(std::log(3.0)) * 3},
        {"sin(sin(sin(sin(sin(sin(sin(sin(sin(sin(sin(x)))))))))))", 1.0,
         std::sin(std::sin(std::sin(std::sin(
             std::sin(std::sin(std::sin(std::sin(std::sin(std::sin(std::sin(1.0)))))))))))},
    };
    walkClose(cases, std::size(cases));
}

TEST(Evaluator, PowerFormsOfTheEightFunctionsThatHaveThem) {
    const double a = 0.5;
    // The expected values are written as repeated products rather than std::pow. An exponent of 0
    // gives 1 whatever the function returns, and a power form may be followed by an operator and
    // further terms, as in the last two rows.
    const Case cases[] = {
        {"sin(x)^2", a, std::sin(a) * std::sin(a)},
        {"cos(x)^3", a, std::cos(a) * std::cos(a) * std::cos(a)},
        {"tan(x)^2", a, std::tan(a) * std::tan(a)},
        {"log(x)^2", 2.0, std::log(2.0) * std::log(2.0)},
        {"exp(x)^2", 1.0, std::exp(1.0) * std::exp(1.0)},
        {"sinh(x)^2", 1.0, std::sinh(1.0) * std::sinh(1.0)},
        {"cosh(x)^2", 1.0, std::cosh(1.0) * std::cosh(1.0)},
        {"tanh(x)^3", 1.0, std::tanh(1.0) * std::tanh(1.0) * std::tanh(1.0)},
        {"cos(x)^0", a, 1},
        {"sin(x)^2+1", a, std::sin(a) * std::sin(a) + 1},
        {"sin(x)^2+cos(x)^2", 1.3, std::sin(1.3) * std::sin(1.3) + std::cos(1.3) * std::cos(1.3)},
    };
    walkClose(cases, std::size(cases));
}

// Terms standing last inside a function's parentheses: a constant, a power of x, a power form.
TEST(Evaluator, EveryTermMayCloseAnArgument) {
    // In each row a term is followed directly by the closing parenthesis, with no operator
    // between. That parenthesis must end the argument without being read as a missing operand,
    // which would bring the sentinel, -1000, into the sum.
    const Case cases[] = {
        {"sin(x+1)", 0.5, std::sin(1.5)},      // not sin(x - 1000)
        {"sin(2)", 0.0, std::sin(2.0)},        // not sin(-1000)
        {"sqrt(x*x+1)", 2.0, std::sqrt(6.0)},  // x * (x + 1), not x * (x - 1000)
        {"sin(x^2)", 1.5, std::sin(2.25)},     // not the sentinel
        {"sqrt(sin(x)^2)", -0.5, std::fabs(std::sin(-0.5))},
        {"exp(cosh(x)^2)*2", 0.3, std::exp(std::cosh(0.3) * std::cosh(0.3)) * 2},
        {"log(x^2+1)-1", 2.0, std::log(5.0) - 1},
    };
    walkClose(cases, std::size(cases));
}

TEST(Evaluator, UnreadableTextsYieldTheSentinel) {
    // Several rows sit just beside a readable text. A constant is one digit, so 10 fails at its
    // second character. The characters / and : are the neighbours of 0 and 9 in ASCII and catch a
    // digit test that is off by one. sin(x)^2 is readable, but sin(2*x)^2 is not, since the power
    // form takes a plain x as its argument.
    const char* texts[] = {
        // outside the language
        "10",
        "3.5",
        "-x",
        " x",
        "x ",
        "X",
        "SIN(x)",
        "pi",
        "e",
        "ln(x)",
        "(x)",
        "(x+1)",
        "2x",
        "x2",
        "xx",
        "x^10",
        // only a digit is an exponent
        "x^x",
        "x^a",
        "x^:",
        "x^/",
        "x^ ",
        "x^-1",
        "sin(x)^x",
        "cosh(x)^a",
        "exp(x)^:",
        "x*x^x",
        "sinx",
        "sin (x)",
        "sin()",
        "x,1",
        "sec(x)^2",
        "sqrt(x)^2",
        "sin(2*x)^2",
        "sin(x)y",
        "sin(2x)",
        "sin(-x)",
        // an unreadable part after an operator spoils the whole text
        "x+2x",
        "x+sin(x)y",
        "1+(x)",
        "x*X",
        // an empty text or an empty remainder
        "",
        "x+",
        "x*",
        "x-",
        "x/",
        "sin(x)+",
        // a text ending where more must follow
        "x^",
        "sin(x)^",
        "sinh(x)^",
        "sin(",
        "sin(x+",
        "cos(x*",
        // parentheses that are never closed, or close nothing
        "sin(x",
        "x+sin(x",
        "2*cos(x",
        "sin(cos(x)",
        "x)",
        "7)",
        "x^2)",
        "sin(x))",
        "sin(x)^2)",
        "sin(x)+1)",
    };
    for (const char* text : texts) {
        // Whether a text is readable must not depend on the point, so each one is tried at zero, a
        // positive and a negative x.
        for (double x : {0.0, 2.0, -10.0}) {
            SCOPED_TRACE(std::string("\"") + text + "\" at " + std::to_string(x));
            const double v = eval(text, x);
            // Three signs of a failure are checked together: the sentinel as the value, the raised
            // flag, and 2 from checkvalue. None of them may be partial, even when the text starts
            // with a readable part such as x+ in x+2x.
            EXPECT_EQ(v, kSentinel);
            EXPECT_TRUE(valfFailed());
            EXPECT_EQ(checkvalue(v, valfFailed()), 2);
            EXPECT_EQ(i, 0);
        }
    }
}

// A whole text worth exactly -1000 is a value like any other: only a failure reads as the
// sentinel, and the flag follows every call.
TEST(Evaluator, TrueValueOfMinusThousandIsAValue) {
    // The third row builds 1000 from one-digit constants: 8*(5*(5*(5*1))) is 1000, and 0 minus
    // that is -1000. The last row passes through -1000 on its way to -999.
    const Case cases[] = {
        {"x^3", -10.0, -1000.0},
        {"x", -1000.0, -1000.0},
        {"0-8*5*5*5*x", 1.0, -1000.0},
        {"1+x^3", -10.0, -999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The flag has to be up before the evaluation under test; otherwise finding it down
        // afterwards would not show that a success lowers it.
        eval("2x", 0.0);  // a failure just before
        ASSERT_TRUE(valfFailed());
        const double v = eval(c.text, c.x);
        EXPECT_EQ(v, c.expected);
        EXPECT_FALSE(valfFailed());
        EXPECT_EQ(checkvalue(v, valfFailed()), 0);
    }
}

TEST(Evaluator, DomainErrorsAndInfinities) {
    // These texts are readable, so the result is what floating-point arithmetic gives: a NaN
    // passes on through later operators, 1/x keeps the sign of a zero, and x^9 at 1e300 overflows
    // to infinity.
    const Case cases[] = {
        {"log(x)", -1.0, kNaN},  {"0/x", 0.0, kNaN},      {"sqrt(x)", -1.0, kNaN},
        {"asin(x)", 2.0, kNaN},  {"acos(x)", -2.0, kNaN}, {"sin(x)*log(x)", -1.0, kNaN},
        {"log(x)", 0.0, -kInf},  {"1/x", 0.0, kInf},      {"1/x", -0.0, -kInf},
        {"cosec(x)", 0.0, kInf}, {"cot(x)", 0.0, kInf},   {"exp(x)", 1000.0, kInf},
        {"x^9", 1e300, kInf},    {"x", kInf, kInf},       {"x", kNaN, kNaN},
        {"x-x", kInf, kNaN},     {"7+x", -kInf, -kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" at " + std::to_string(c.x));
        const double v = eval(c.text, c.x);
        // NaN is unequal to everything, itself included, so EXPECT_EQ would fail even on the right
        // result.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(v)) << v;
        } else {
            EXPECT_EQ(v, c.expected);
        }
        // 1 means the text was read but the value cannot be used, as distinct from 2 for an
        // unreadable text.
        EXPECT_EQ(checkvalue(v, valfFailed()), 1);
        EXPECT_EQ(i, 0);
    }
}

// Each second text is read from its first character, whatever the first one left behind.
TEST(Evaluator, EveryEvaluationStartsAtTheFirstCharacter) {
    // Both texts are evaluated at the same x, and expected belongs to the second; the result of
    // the first is ignored.
    struct Pair {
        const char* first;
        const char* second;
        double x;
        double expected;
    };
    // The first texts stop in different places: after a stray character, at a missing operand,
    // inside an open parenthesis, on an empty text, or normally at the end. Each is followed by a
    // readable text, whose value would be wrong if reading resumed from there.
    const Pair pairs[] = {
        {"x+2x", "x", 3.0, 3},      {"x)", "x+1", 3.0, 4},      {"sin(x", "7", 3.0, 7},
        {"x+", "2*x", 3.0, 6},      {"sin(x)y", "x^2", 3.0, 9}, {"", "x", 3.0, 3},
        {"x^", "5", 3.0, 5},        {"10", "x-1", 3.0, 2},      {"2*cos(x", "x", 3.0, 3},
        {"x+sin(x)y", "9", 0.0, 9}, {"sin(x)", "x", 3.0, 3},    {"x^2*x+1", "1", 3.0, 1},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(std::string("\"") + p.first + "\" then \"" + p.second + "\"");
        double x = p.x;
        support::setFunctionText(p.first);
        valf(x);
        EXPECT_EQ(i, 0);
        support::setFunctionText(p.second);
        EXPECT_EQ(valf(x), p.expected);
        EXPECT_EQ(i, 0);
        EXPECT_EQ(valf(x), p.expected);  // the same text again, at the same point
    }
}

// A shorter text typed over a longer one leaves the old characters after its terminator;
// they are never read.
TEST(Evaluator, NothingAfterTheTerminatorIsRead) {
    const struct {
        const char* old;
        const char* text;
    } cases[] = {
        {"x^2+1", "x^"},         // exponent would be the terminator
        {"sin(x)+1", "sin("},    // argument would start at the terminator
        {"sin(x+1)", "sin(x+"},  // rest inside an open parenthesis
        {"cos(x)^2*x", "cos(x)^"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" over \"" + c.old + "\"");
        support::setFunctionText(c.old);
        // Copies the text and its terminator only, so the tail of the old text stays in the array.
        // With x^ over x^2+1 the bytes are x, ^, terminator, +, 1; reading past the terminator
        // would find an operator and a digit.
        std::memcpy(fun, c.text, std::strlen(c.text) + 1);
        double x = 2.0;
        EXPECT_EQ(valf(x), kSentinel);
        EXPECT_EQ(i, 0);
    }
}

TEST(Evaluator, FullArrayIsReadToItsEndAndNoFurther) {
    // 59 characters and the terminator: thirty ones.
    const std::string ones = "1" + repeat("+1", 29);
    ASSERT_EQ(ones.size(), 59u);
    double x = 0;
    support::setFunctionText(ones.c_str());
    EXPECT_EQ(valf(x), 30);

    // No terminator at all: the text needs more than the array holds.
    const std::string unterminated[] = {
        repeat("1+", 30),
        repeat("1+", 29) + "x^",
        repeat("1+", 28) + "sin(",
    };
    for (const std::string& text : unterminated) {
        SCOPED_TRACE(text);
        // memcpy below reads sizeof fun bytes from the string, so a shorter text would be read
        // past its end. The lengths are 30*2, 29*2+2 and 28*2+4, each 60.
        ASSERT_EQ(text.size(), sizeof fun);
        // Fills every byte and leaves no terminator, so the end of the array itself has to stop
        // the reading. setFunctionText is bypassed for that reason.
        std::memcpy(fun, text.data(), sizeof fun);
        EXPECT_EQ(valf(x), kSentinel);
        EXPECT_EQ(i, 0);
    }
}

TEST(Evaluator, PowerTermsKeepTheirExponent) {
    // At 1 every power of x is 1, so the value cannot tell which exponent was read; n is looked at
    // instead.
    eval("x^7", 1.0);
    EXPECT_EQ(n, 7);
    eval("2*cosh(x)^4", 1.0);
    EXPECT_EQ(n, 4);
}

TEST(Evaluator, MultMultipliesPowTimes) {
    // The product starts at 1, so a count of zero or less returns 1 whatever the base is, even
    // NaN. 10 to the 400 is beyond the largest double and becomes infinity.
    EXPECT_EQ(mult(2, 10), 1024);
    EXPECT_EQ(mult(-2, 3), -8);
    EXPECT_EQ(mult(0, 0), 1);
    EXPECT_EQ(mult(7.5, 0), 1);
    EXPECT_EQ(mult(7.5, -3), 1);
    EXPECT_EQ(mult(0.5, 1), 0.5);
    EXPECT_EQ(mult(10, 400), kInf);
    EXPECT_TRUE(std::isnan(mult(kNaN, 2)));
    EXPECT_EQ(mult(kNaN, 0), 1);
}

TEST(Evaluator, CheckvalueTellsFailureFromUnusableFromUsable) {
    // The flag alone decides on 2: the first two rows hold the same number and differ only in it.
    // The nextafter rows are the closest doubles on either side of -1000, and the last rows are
    // the extremes of the finite range, all usable.
    const struct {
        double value;
        bool failed;
        int expected;
    } cases[] = {
        {-1000.0, true, 2},
        {-1000.0, false, 0},  // a true value of -1000
        {kNaN, false, 1},
        {kInf, false, 1},
        {-kInf, false, 1},
        {0.0, false, 0},
        {-0.0, false, 0},
        {-999.0, false, 0},
        {std::nextafter(-1000.0, 0.0), false, 0},
        {std::nextafter(-1000.0, -kInf), false, 0},
        {DBL_MAX, false, 0},
        {-DBL_MAX, false, 0},
        {DBL_TRUE_MIN, false, 0},
    };
    for (const auto& c : cases) {
        // Adds the flag to the trace, since the value alone would not tell the two -1000 rows
        // apart.
        SCOPED_TRACE(::testing::Message() << c.value << (c.failed ? " failed" : ""));
        EXPECT_EQ(checkvalue(c.value, c.failed), c.expected);
    }
}

}  // namespace
