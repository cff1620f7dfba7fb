// The console conventions on their own: number spelling, the function line, number reads.
#include "console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

#include "evaluator.h"

namespace {

TEST(FormatNumber, DefaultStreamFormatAndOneSpellingForNonFinite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},
        {1e6, "1e+06"},
        {-2.5, "-2.5"},
        {123456, "123456"},
        {1e-5, "1e-05"},
        {0.0001, "0.0001"},
        {2.0 / 3, "0.666667"},
        {0.0, "0"},
        {nan, "nan"},
        {-nan, "nan"},
        {std::copysign(nan, -1.0), "nan"},
        {inf, "inf"},
        {-inf, "-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatNumber(c.v), c.text);
    }
}

// Console input from a string, output captured, for one test.
class ConsoleInput : public ::testing::Test {
protected:
    std::istringstream in;
    std::ostringstream out;
    std::streambuf* oldIn = nullptr;
    std::streambuf* oldOut = nullptr;

    void feed(const std::string& text) {
        in.str(text);
        in.clear();
        oldIn = std::cin.rdbuf(in.rdbuf());
        oldOut = std::cout.rdbuf(out.rdbuf());
        std::cin.clear();
        resetConsoleInput();
    }
    void TearDown() override {
        if (oldIn) std::cin.rdbuf(oldIn);
        if (oldOut) std::cout.rdbuf(oldOut);
        std::cin.clear();
    }
};

TEST_F(ConsoleInput, FunctionLinesAreTakenWholeAndOnlyANumbersRestIsDropped) {
    feed("  sin(x) \r\n\n3.5 rest\nx^2\n");
    readFunction();
    EXPECT_STREQ(fun, "  sin(x) ");  // as typed, only the '\r' dropped
    readFunction();
    EXPECT_STREQ(fun, "");  // an empty line is an empty text, not skipped
    double v = 0;
    ASSERT_TRUE(readDouble(v));
    EXPECT_EQ(v, 3.5);
    readFunction();
    EXPECT_STREQ(fun, "x^2");
    EXPECT_EQ(out.str(), "");
    EXPECT_THROW(readFunction(), EndOfInput);
}

TEST_F(ConsoleInput, NumbersSkipBlankLinesAndRefuseTextWithOneMessage) {
    feed("\n\n  -2.5e1\nabc def\n7x\n12\n");
    double v = 0;
    ASSERT_TRUE(readDouble(v));
    EXPECT_EQ(v, -25);
    EXPECT_FALSE(readDouble(v));  // the whole "abc def" line goes
    EXPECT_EQ(out.str(), "NOT A VALID NUMBER, PLEASE TYPE IT AGAIN\n");
    int k = 0;
    ASSERT_TRUE(readInt(k));
    EXPECT_EQ(k, 7);
    EXPECT_FALSE(readInt(k));  // "x" is what is left of that line
    ASSERT_TRUE(readInt(k));
    EXPECT_EQ(k, 12);
    EXPECT_THROW(readInt(k), EndOfInput);
}

TEST_F(ConsoleInput, WholeNumbersOutOfRangeAreRefused) {
    feed("99999999999\n-5\n");
    int k = 0;
    EXPECT_FALSE(readInt(k));
    ASSERT_TRUE(readInt(k));
    EXPECT_EQ(k, -5);
}

TEST_F(ConsoleInput, EndOfInputInsideALongFunctionLineOrAfterANumber) {
    feed(std::string(80, 'x') + "\n");
    EXPECT_THROW(readFunction(), EndOfInput);
    EXPECT_EQ(out.str(),
              "THE FUNCTION IS TOO LONG (AT MOST 59 CHARACTERS), PLEASE ENTER IT AGAIN :\n");

    TearDown();
    feed("4");
    double v = 0;
    ASSERT_TRUE(readDouble(v));
    EXPECT_THROW(readFunction(), EndOfInput);
}

}  // namespace
