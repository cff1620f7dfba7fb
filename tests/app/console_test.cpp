// The console conventions on their own: number spelling, the function line, number reads.
#include "console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <string>

#include "console_redirect.h"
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
    ConsoleRedirect console{""};

    // Starts the dialogue afresh on this input, with nothing written yet.
    void feed(const std::string& text) {
        console.restart(text);
        resetConsoleInput();
    }
    // What the dialogue has written since.
    std::string out() const { return console.transcript(); }
};

const char* const kNotANumber = "NOT A VALID NUMBER, PLEASE TYPE IT AGAIN\n";
const char* const kNotAWholeNumber = "NOT A VALID WHOLE NUMBER, PLEASE TYPE IT AGAIN\n";
const char* const kTooLong =
    "THE FUNCTION IS TOO LONG (AT MOST 59 CHARACTERS), PLEASE ENTER IT AGAIN :\n";
const char* const kControl = "THE FUNCTION HOLDS A CONTROL CHARACTER, PLEASE ENTER IT AGAIN :\n";

TEST_F(ConsoleInput, FunctionLinesAreTakenAsTyped) {
    feed("  sin(x) \r\n\n3.5\nx^2");
    readFunction();
    EXPECT_STREQ(fun, "  sin(x) ");  // as typed, only the '\r' dropped
    readFunction();
    EXPECT_STREQ(fun, "");  // an empty line is an empty text, not skipped
    double v = 0;
    ASSERT_TRUE(readDouble(v));
    EXPECT_EQ(v, 3.5);
    readFunction();
    EXPECT_STREQ(fun, "x^2");  // the last line needs no end of line
    EXPECT_EQ(out(), "");
    EXPECT_THROW(readFunction(), EndOfInput);
}

TEST_F(ConsoleInput, FunctionLinesTooLongOrHoldingControlCharactersAreAskedAgain) {
    using namespace std::string_literals;
    const struct {
        std::string line;
        const char* message;
    } cases[] = {
        {std::string(60, 'x'), kTooLong},
        {std::string(59, 'x') + "\r\r", kTooLong},
        {std::string(10'000'000, 'x'), kTooLong},  // read whole, kept only in part
        {"x\0+1"s, kControl},                      // not the text "x"
        {"x\t+1", kControl},
        {"\x1b[A", kControl},  // an arrow key's escape sequence
        {"x\x7f", kControl},
        {"x\r+1", kControl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 70));
        feed(c.line + "\nx+1\n");
        readFunction();
        EXPECT_STREQ(fun, "x+1");
        EXPECT_EQ(out(), c.message);
    }
}

TEST_F(ConsoleInput, ANumberIsTheWholeLineButForBlanksAroundIt) {
    using namespace std::string_literals;
    const struct {
        std::string line;
        bool taken;
        double value;
    } cases[] = {
        {"  -2.5e1 ", true, -25},
        {"\t4\r", true, 4},
        {"+.5", true, 0.5},
        {"3abc", false, 0},
        {"0x10", false, 0},
        {"1 2", false, 0},
        {"2 junk", false, 0},
        {"1e", false, 0},
        {"inf", false, 0},
        {"1e309", false, 0},
        {"-1e309", false, 0},
        {"1e-400", false, 0},  // underflows to zero
        {"-1e-400", false, 0},
        {"1e-310", false, 0},  // underflows to a subnormal
        {"0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
         false, 0},
        {"0", true, 0},
        {"0.0", true, 0},
        {"-0", true, -0.0},
        {"0e-400", true, 0},
        {"2.2250738585072014e-308", true, 2.2250738585072014e-308},  // the smallest normal
        {"nan", false, 0},
        {"3\0"s, false, 0},
        {std::string(300, '0') + "1", false, 0},  // longer than any line is kept
        {std::string(10'000'000, ' ') + "1", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        feed(c.line + "\n7\n");
        double v = 0;
        EXPECT_EQ(readDouble(v), c.taken);
        if (c.taken) {
            EXPECT_EQ(v, c.value);
            EXPECT_EQ(out(), "");
        } else {
            EXPECT_EQ(out(), kNotANumber);
            // The refusal cost that line and only that line.
            ASSERT_TRUE(readDouble(v));
            EXPECT_EQ(v, 7);
        }
    }
}

TEST_F(ConsoleInput, BlankLinesBeforeANumberAreSkippedWithoutAMessage) {
    feed("\n   \n\t\r\n  12\n");
    int k = 0;
    ASSERT_TRUE(readInt(k));
    EXPECT_EQ(k, 12);
    EXPECT_EQ(out(), "");
    EXPECT_THROW(readInt(k), EndOfInput);
}

TEST_F(ConsoleInput, WholeNumbersRefuseDecimalsRestsAndValuesBeyondAnInt) {
    for (const char* line : {"2.5", "7x", "0 1", "99999999999", "-2147483649"}) {
        SCOPED_TRACE(line);
        feed(std::string(line) + "\n-5\n");
        int k = 0;
        EXPECT_FALSE(readInt(k));
        EXPECT_EQ(out(), kNotAWholeNumber);
        ASSERT_TRUE(readInt(k));
        EXPECT_EQ(k, -5);
    }
}

// The plotter's limits: a whole number beyond an int is told apart, without a message.
TEST_F(ConsoleInput, WholeNumbersBeyondAnIntAreToldApart) {
    const struct {
        const char* line;
        bool beyond;
    } cases[] = {{"2147483648", true}, {"-2147483649", true}, {" +99999999999999999999 ", true},
                 {"2.5", false},       {"7x", false},         {"1e10", false},
                 {"-", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        feed(std::string(c.line) + "\n2147483647\n");
        int k = 0;
        bool beyond = !c.beyond;
        EXPECT_FALSE(readInt(k, beyond));
        EXPECT_EQ(beyond, c.beyond);
        EXPECT_EQ(out(), c.beyond ? "" : kNotAWholeNumber);
        ASSERT_TRUE(readInt(k, beyond));
        EXPECT_FALSE(beyond);
        EXPECT_EQ(k, 2147483647);
    }
}

TEST_F(ConsoleInput, EndOfInputInsideALongFunctionLineOrAfterANumber) {
    feed(std::string(80, 'x') + "\n");
    EXPECT_THROW(readFunction(), EndOfInput);
    EXPECT_EQ(out(), kTooLong);

    feed("4");
    double v = 0;
    ASSERT_TRUE(readDouble(v));
    EXPECT_EQ(v, 4);
    EXPECT_THROW(readFunction(), EndOfInput);
}

// A stream buffer that takes nothing, as a full disk or a closed pipe does.
class RefusingBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(ConsoleInput, AFailedWriteIsAnErrorNotSilence) {
    RefusingBuffer refusing;
    std::cout.rdbuf(&refusing);
    EXPECT_THROW(consoleLine("Enter the Lower Limit 'a' :"), OutputFailed);
    std::cout.clear();
    EXPECT_THROW(consoleEndLines(2), OutputFailed);
    std::cout.clear();
    EXPECT_NO_THROW(consoleEndLines(0));
}

}  // namespace
