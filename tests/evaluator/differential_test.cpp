// Every form of the evaluator against the reader that walks the text itself (the oracle): valf
// point by point, FunctionProgram one point at a time, in blocks and in place, with and
// without error bounds. All must agree with the reader on every text at every point (bit for
// bit, except that any NaN matches any NaN) and on whether it failed; valf must leave i at 0
// and n as the reader's last power term. The bounds of a point and of a block must agree bit
// for bit, and FunctionProgram must touch no global. Also: valf sees every change of fun
// between calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "evaluator.h"
#include "reference_reader.h"
#include "scan_state.h"

namespace {

double fromBits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::string bitsOf(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    char s[32];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(bits));
    return std::string(s) + " (" + std::to_string(d) + ")";
}

// Points where the arithmetic is at its edges: signed zeros, a subnormal, huge values,
// infinities, and NaNs of both signs with several payloads, a signalling one included.
const double kPoints[] = {
    0.0,
    -0.0,
    0.5,
    -0.5,
    1.0,
    -1.0,
    2.0,
    3.0,
    -10.0,
    0.1,
    1.5707963267948966,
    710.0,
    -745.5,
    1e-310,
    -1e-310,
    1e300,
    -1e300,
    DBL_MAX,
    -DBL_MAX,
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    fromBits(0x7ff8000000000000ull),
    fromBits(0xfff8000000000000ull),
    fromBits(0x7ff8000000000123ull),
    fromBits(0xfff80000deadbeefull),
    fromBits(0x7ff0000000000001ull),
    fromBits(0xfff4000000000abcull),
};

// The text as the console leaves it: written over what an earlier text left in fun.
void writeText(const std::string& text, const char* leftover) {
    std::memset(fun, 0, sizeof fun);
    std::memcpy(fun, leftover, std::min(std::strlen(leftover), sizeof fun));
    std::memcpy(fun, text.data(), std::min(text.size(), sizeof fun));
    if (text.size() < sizeof fun) fun[text.size()] = '\0';
}

// The same value: equal bits (so 0 and -0 differ), or both NaN whatever their payloads.
bool sameValue(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every form on the text now in fun at the points, against the reader. Returns false after
// the first difference so that one broken text does not flood the output.
bool formsAgree(const std::string& label, const double* points, std::size_t count) {
    std::vector<support::Reading> truth(count);
    for (std::size_t k = 0; k < count; ++k) truth[k] = support::referenceReading(fun, points[k]);
    const bool failed = support::referenceReading(fun, 0.0).failed;  // the text's, not a point's

    // valf, point by point.
    for (std::size_t k = 0; k < count; ++k) {
        double x = points[k];
        i = 7;
        n = -12345;
        const double v = valf(x);
        const int nExpected = truth[k].setsN ? truth[k].n : -12345;
        if (!sameValue(v, truth[k].value) || valfFailed() != truth[k].failed || i != 0 ||
            n != nExpected || !sameBits(x, points[k])) {
            ADD_FAILURE() << "\"" << label << "\" at " << bitsOf(points[k]) << ": reader "
                          << bitsOf(truth[k].value) << " n " << nExpected << " failed "
                          << truth[k].failed << ", valf " << bitsOf(v) << " i " << i << " n " << n
                          << " failed " << valfFailed();
            return false;
        }
    }

    // FunctionProgram: a point, a run of blocks, in place; the same with error bounds.
    i = 7;
    n = -12345;
    valfLastFailed = !failed;
    const FunctionProgram program;
    std::vector<double> blocks(count);
    program.values(points, blocks.data(), count);
    std::vector<double> inPlace(points, points + count);
    program.values(inPlace.data(), inPlace.data(), count);
    std::vector<double> bounded(count), errors(count, -1.0);
    program.values(points, bounded.data(), errors.data(), count);
    std::vector<double> boundedInPlace(points, points + count), errorsInPlace(count, -1.0);
    program.values(boundedInPlace.data(), boundedInPlace.data(), errorsInPlace.data(), count);
    const bool globalsKept = i == 7 && n == -12345 && valfLastFailed == !failed;
    valfLastFailed = failed;
    if (program.failed() != failed || !globalsKept) {
        ADD_FAILURE() << "\"" << label << "\": program failed " << program.failed() << ", reader "
                      << failed << "; globals kept " << globalsKept;
        return false;
    }
    for (std::size_t k = 0; k < count; ++k) {
        const double expected = truth[k].value;
        const double one = program.value(points[k]);
        if (!sameValue(one, expected) || !sameValue(blocks[k], expected) ||
            !sameValue(inPlace[k], expected)) {
            ADD_FAILURE() << "\"" << label << "\" at " << bitsOf(points[k]) << " (point " << k
                          << " of " << count << "): reader " << bitsOf(expected) << ", value "
                          << bitsOf(one) << ", block " << bitsOf(blocks[k]) << ", in place "
                          << bitsOf(inPlace[k]);
            return false;
        }
        double error = -1;
        const double oneBounded = program.value(points[k], error);
        if (!sameValue(oneBounded, expected) || !sameValue(bounded[k], expected) ||
            !sameValue(boundedInPlace[k], expected) || !sameBits(errors[k], error) ||
            !sameBits(errorsInPlace[k], error) || !(error >= 0) ||
            (!std::isfinite(expected) && error != HUGE_VAL) || (failed && error != 0)) {
            ADD_FAILURE() << "\"" << label << "\" at " << bitsOf(points[k]) << " (point " << k
                          << " of " << count << "): reader " << bitsOf(expected)
                          << ", bounded value " << bitsOf(oneBounded) << " error " << bitsOf(error)
                          << ", block " << bitsOf(bounded[k]) << " error " << bitsOf(errors[k])
                          << ", in place " << bitsOf(boundedInPlace[k]) << " error "
                          << bitsOf(errorsInPlace[k]);
            return false;
        }
    }
    return true;
}

bool sameOnEveryPoint(const std::string& label) {
    return formsAgree(label, kPoints, std::size(kPoints));
}

TEST(EvaluatorDifferential, TrickyTexts) {
    const char* texts[] = {
        "",
        "7",
        "x",
        "x^0",
        "x^9",
        "x^a",
        "x^/",
        "x^ ",
        "x^",
        "x^\x7f",
        "x^\xff",
        "10",
        "3.5",
        "-x",
        " x",
        "x ",
        "X",
        "pi",
        "e",
        "ln(x)",
        "(x)",
        "2x",
        "x2",
        "xx",
        "x^10",
        "2*x+1",
        "x-1+x",
        "8/x/2",
        "x^2*x+1",
        "x/2*x",
        "x-x-x",
        "1+x^3",
        "x^3",
        "sin(x)",
        "cos(x)",
        "tan(x)",
        "log(x)",
        "exp(x)",
        "sec(x)",
        "cot(x)",
        "cosec(x)",
        "sqrt(x)",
        "sinh(x)",
        "cosh(x)",
        "tanh(x)",
        "abs(x)",
        "asin(x)",
        "acos(x)",
        "atan(x)",
        "sin(x)^2",
        "cos(x)^3",
        "tan(x)^0",
        "log(x)^2",
        "exp(x)^9",
        "sinh(x)^2",
        "cosh(x)^a",
        "tanh(x)^3",
        "sec(x)^2",
        "sqrt(x)^2",
        "sin(2*x)^2",
        "sin(x)^2+cos(x)^2",
        "sin(x)*cos(x)",
        "sqrt(1+x*x)",
        "sin(cos(x)+x)",
        "sin(cos(x))",
        "sin(x+1)",
        "sin(2)",
        "sin(x^2)",
        "sqrt(sin(x)^2)",
        "exp(cosh(x)^2)*2",
        "log(x^2+1)-1",
        "sin(x)y",
        "sin(2x)",
        "sin(-x)",
        "x+2x",
        "x+sin(x)y",
        "x+",
        "x*",
        "x-",
        "x/",
        "sin(",
        "sin(x+",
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
        "sin()",
        "sinx",
        "sin (x)",
        "cosec(tanh(x)^3)/x",
        // NaNs of different signs meeting in one operator
        "x*abs(x)",
        "abs(x)*x",
        "x+abs(x)",
        "abs(x)-x",
        "x/abs(x)",
        "abs(x)/x",
        "log(x)*abs(log(x))",
        "abs(log(x))*log(x)",
        "abs(log(x))+log(x)",
        "sqrt(x)-abs(sqrt(x))",
        "abs(asin(x))/asin(x)",
        "x-x*abs(x-x)",
        "abs(x-x)*(x-x)",
        "abs(x-x)*sin(x-x)",
        "sin(x-x)+abs(x-x)",
        "abs(x)*abs(x)*x",
        "0/x*abs(0/x)",
        "abs(0/x)+0/x",
        "exp(x)-exp(x)*abs(exp(x)-exp(x))",
        // deep nesting and long chains
        "sin(sin(sin(sin(sin(sin(sin(sin(sin(sin(sin(x)))))))))))",
        "abs(abs(abs(abs(abs(abs(abs(abs(abs(abs(abs(abs(abs(x)))))))))))))",
        "1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1",
        "x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x",
        "sin(x)*cos(x)+exp(x)^2-sqrt(1+x*x)/cosh(x)^3*atan(x)+x^2+1",
        // more computed leaves than the block workspace holds, repeated past it
        "x^2+x^3+x^4+x^5+x^6+x^7+x^8+x^9+sin(x)+cos(x)+tan(x)+x^9",
        "x^2*x^3*x^4*x^5*x^6*x^7*sin(x)*cos(x)*tan(x)^2*tan(x)*x^7",
    };
    const char* leftovers[] = {"", "1+x^2+sin(x)*cos(x)+x+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1"};
    for (const char* text : texts) {
        for (const char* leftover : leftovers) {
            writeText(text, leftover);
            sameOnEveryPoint(text);
        }
    }
}

// Texts that fill the whole array, with and without a terminator in it.
TEST(EvaluatorDifferential, FullArray) {
    std::string ones = "1";
    for (int k = 0; k < 29; ++k) ones += "+1";
    std::string sums = "sin(x)";
    for (int k = 0; k < 27; ++k) sums += "+1";  // 60 characters, no terminator
    std::string open = "";
    for (int k = 0; k < 28; ++k) open += "1+";
    const std::string texts[] = {ones, sums, open + "x^", open + "si", open + "x)", ones + "+"};
    for (const std::string& text : texts) {
        writeText(text, "");
        sameOnEveryPoint(text);
    }
}

// Runs of any length and offset, across block boundaries, at points of every magnitude: sin
// and cos of x computed in one call where the library allows, powers of functions, pushes,
// and texts too big for a block's workspace.
TEST(EvaluatorBlocks, LongRunsMatchTheReader) {
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<double> points;
    for (int k = 0; k < 20000; ++k) {
        switch (k % 4) {
            case 0: points.push_back(fromBits(random())); break;
            case 1: points.push_back(10 * unit(random)); break;
            case 2:
                points.push_back(std::ldexp(unit(random), static_cast<int>(random() % 120) - 60));
                break;
            default:
                points.push_back(1.5707963267948966 * static_cast<double>(random() % 2000001));
                break;
        }
    }
    const char* texts[] = {
        "sin(x)*cos(x)",
        "cos(x)^2*sin(x)",
        "sin(x)*cos(x)^2",
        "sin(x)^3-cos(x)^2/sin(x)",
        "tan(x)*sin(x)+cos(x)",
        "x*x+x",
        "7",
        "x",
        "sin(1+x)*cos(x)+abs(sin(x)-x)*x",
        "cosec(x)-sec(x)*cot(x)/sqrt(abs(x))",
        "x^1+x^2+x^3+x^4+x^5+x^6+x^7+x^8+x^9",
        "abs(abs(abs(abs(abs(x)*x)*x)*x)*x)*x",
    };
    const std::size_t runs[][2] = {{0, 0},   {3, 1},    {5, 255},  {7, 256},
                                   {1, 257}, {11, 513}, {0, 20000}};
    for (const char* text : texts) {
        writeText(text, "");
        for (const auto& run : runs) {
            if (!formsAgree(
                    text + (" from " + std::to_string(run[0])) + " for " + std::to_string(run[1]),
                    points.data() + run[0], run[1]))
                break;
        }
    }
}

// Random texts from the language's alphabet, reproducible (fixed seed): texts grown from the
// grammar, the same with a few characters inserted, dropped or replaced, and loose strings of
// pieces (names, brackets, operators, digits, x, powers, stray bytes).
class TextMaker {
public:
    std::string make() {
        std::string text;
        switch (random_() % 4) {
            case 0: text = soup(); break;
            case 1: text = mutated(rest(0)); break;
            default: text = rest(0); break;
        }
        if (text.size() > sizeof fun) text.resize(sizeof fun);
        return text;
    }

private:
    unsigned below(unsigned k) { return static_cast<unsigned>(random_() % k); }
    char digit() { return static_cast<char>('0' + below(10)); }

    // term (operator rest)?
    std::string rest(int depth) {
        std::string s = term(depth);
        if (below(3) != 0 && depth < 4) s += "*+-/"[below(4)] + rest(depth + 1);
        return s;
    }

    std::string term(int depth) {
        static const char* kNames[] = {"sin", "cos",   "tan",  "log",  "exp",  "sec",
                                       "cot", "cosec", "sqrt", "sinh", "cosh", "tanh",
                                       "abs", "asin",  "acos", "atan"};
        static const char* kPowered[] = {"sin", "cos", "tan", "log", "exp", "sinh", "cosh", "tanh"};
        switch (below(depth < 3 ? 6 : 3)) {
            case 0: return std::string(1, digit());
            case 1: return "x";
            case 2: return std::string("x^") + digit();
            case 3: return std::string(kPowered[below(8)]) + "(x)^" + digit();
            default: return std::string(kNames[below(16)]) + "(" + rest(depth + 1) + ")";
        }
    }

    std::string mutated(std::string s) {
        static const char kAlphabet[] = "0123456789x^()*+-/sincotaglepqrhb .X";
        for (unsigned edits = 1 + below(3); edits > 0; --edits) {
            const size_t at = s.empty() ? 0 : below(static_cast<unsigned>(s.size()));
            const char c = kAlphabet[below(sizeof kAlphabet - 1)];
            switch (below(3)) {
                case 0: s.insert(s.begin() + static_cast<long>(at), c); break;
                case 1:
                    if (!s.empty()) s.erase(at, 1);
                    break;
                default:
                    if (!s.empty()) s[at] = c;
                    break;
            }
        }
        return s;
    }

    std::string soup() {
        static const char* kPieces[] = {
            "sin(",  "cos(",  "tan(", "log(",  "exp(",  "sec(",  "cot(", "cosec(", "sqrt(", "sinh(",
            "cosh(", "tanh(", "abs(", "asin(", "acos(", "atan(", "(x)^", "x",      "x",     "x^",
            ")",     ")",     "(",    "*",     "+",     "-",     "/",    "0",      "1",     "2",
            "7",     "9",     "^",    "sin",   "s",     "(x)",   "x)"};
        std::string s;
        for (unsigned count = 1 + below(14); count > 0; --count) {
            if (below(30) == 0) {
                s += static_cast<char>(1 + below(255));
            } else {
                s += kPieces[below(sizeof kPieces / sizeof kPieces[0])];
            }
        }
        return s;
    }

    std::mt19937 random_{20261217};
};

TEST(EvaluatorDifferential, RandomTexts) {
    const char* leftovers[] = {"", "x^2+sin(x)*cos(x)+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1"};
    TextMaker maker;
    int failures = 0;
    int readable = 0;
    for (int t = 0; t < 20000 && failures < 5; ++t) {
        const std::string text = maker.make();
        writeText(text, leftovers[t % 2]);
        if (!support::referenceReading(fun, 0.5).failed) ++readable;
        if (!sameOnEveryPoint(text)) ++failures;
    }
    // Many texts must be read to their end, not stop at the first term.
    EXPECT_GT(readable, 5000);
}

// The program is compiled again whenever fun differs from the text it came from, however
// small the change and wherever it is.
TEST(EvaluatorCompiled, EveryChangeOfTheTextIsSeen) {
    struct Step {
        const char* text;  // written over what is in fun, with its terminator
        double x;
        double expected;
    };
    const Step steps[] = {
        {"x", 3.0, 3},
        {"7", 3.0, 7},    // same length
        {"x+1", 3.0, 4},  // longer
        {"x+2", 3.0, 5},  // last character only
        {"x", 3.0, 3},    // shorter: the old "+2" stays after the terminator
        {"x+2", 3.0, 5},  // the old text again
        {"sin(x)", 0.0, 0},
        {"sin(x)^2", 2.0, std::sin(2.0) * std::sin(2.0)},
        {"sin(x)", 2.0, std::sin(2.0)},
        {"x+", 3.0, kSentinel},
        {"x+x", 3.0, 6},
    };
    std::memset(fun, 0, sizeof fun);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        std::memcpy(fun, s.text, std::strlen(s.text) + 1);
        double x = s.x;
        EXPECT_EQ(valf(x), s.expected);
        EXPECT_EQ(valf(x), s.expected);  // the same program again
        EXPECT_EQ(i, 0);
    }

    // One character changed in the last place of a full-length text.
    std::string text = "1";
    for (int k = 0; k < 29; ++k) text += "+1";
    std::memcpy(fun, text.c_str(), text.size() + 1);
    double x = 0;
    EXPECT_EQ(valf(x), 30);
    fun[58] = 'x';
    x = 5;
    EXPECT_EQ(valf(x), 34);
    fun[58] = '3';
    EXPECT_EQ(valf(x), 32);
    // A change after the terminator alone leaves the value as it was.
    std::memcpy(fun, "x", 2);
    fun[40] = 'z';
    EXPECT_EQ(valf(x), 5);
}

// What a cached program leaves behind is what a full reading leaves, whatever changed i and n
// since the program was compiled.
TEST(EvaluatorCompiled, ScanIndexAndExponentAsAfterAFullReading) {
    std::memset(fun, 0, sizeof fun);
    std::strcpy(fun, "2*cosh(x)^4+x^7");
    double x = 1.0;
    valf(x);
    EXPECT_EQ(n, 7);
    n = 0;
    i = 9;
    const double v = valf(x);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(v, 2 * (std::cosh(1.0) * std::cosh(1.0) * std::cosh(1.0) * std::cosh(1.0) + 1));

    // A text without powers leaves n alone; one that fails after a power keeps that exponent.
    std::strcpy(fun, "x+1");
    n = 42;
    valf(x);
    EXPECT_EQ(n, 42);
    std::strcpy(fun, "x^5+2x");
    EXPECT_EQ(valf(x), kSentinel);
    EXPECT_EQ(n, 5);
    n = 0;
    EXPECT_EQ(valf(x), kSentinel);
    EXPECT_EQ(n, 5);
}

}  // namespace
