// Walks the text with a scan position, as the language is described: a term, then what follows
// it, the rest of the text read by the same rules. Nothing is shared with the compiler beyond
// mult and the sentinel, so a wrong row in either shows as a difference.
#include "reference_reader.h"

#include <cmath>

#include "evaluator.h"

namespace support {
namespace {

constexpr int kFunSize = static_cast<int>(sizeof fun);

struct Function {
    const char* name;
    bool hasPowerForm;  // name "(x)^" e is read as well as name "(" argument ")"
    double (*apply)(double);
};

const Function kFunctions[] = {
    {"sin", true, [](double a) { return std::sin(a); }},
    {"cos", true, [](double a) { return std::cos(a); }},
    {"tan", true, [](double a) { return std::tan(a); }},
    {"log", true, [](double a) { return std::log(a); }},
    {"exp", true, [](double a) { return std::exp(a); }},
    {"sec", false, [](double a) { return 1.0 / std::cos(a); }},
    {"cot", false, [](double a) { return 1.0 / std::tan(a); }},
    {"cosec", false, [](double a) { return 1.0 / std::sin(a); }},
    {"sqrt", false, [](double a) { return std::sqrt(a); }},
    {"sinh", true, [](double a) { return std::sinh(a); }},
    {"cosh", true, [](double a) { return std::cosh(a); }},
    {"tanh", true, [](double a) { return std::tanh(a); }},
    {"abs", false, [](double a) { return std::fabs(a); }},
    {"asin", false, [](double a) { return std::asin(a); }},
    {"acos", false, [](double a) { return std::acos(a); }},
    {"atan", false, [](double a) { return std::atan(a); }},
};

// One reading: the point, the scan position, how many parentheses are open, and whether any
// part failed (a flag, so that a true value of -1000 inside a text is no failure).
struct Reader {
    const char* text;
    double x;
    int pos = 0;
    int open = 0;
    Reading out = {kSentinel, false, false, 0};

    char at(int k) const { return k < kFunSize ? text[k] : '\0'; }

    // Where the characters at k stop spelling word, or -1 where they differ.
    int spelled(int k, const char* word) const {
        for (; *word != '\0'; ++k, ++word) {
            if (at(k) != *word) return -1;
        }
        return k;
    }

    static bool isExponent(char e) { return e >= '0' && e <= '9'; }

    double fail() {
        out.failed = true;
        return kSentinel;
    }

    int exponent(char e) {
        out.setsN = true;
        out.n = e - '0';
        return out.n;
    }

    // term OP rest | term '\0' | term ')' : what follows the term whose next character is at k.
    double follow(double z, int k) {
        const char c = at(k);
        if (c == '*' || c == '+' || c == '-' || c == '/') {
            pos = k + 1;
            const double r = rest();
            if (out.failed) return kSentinel;
            if (c == '+') return z + r;
            if (c == '-') return z - r;
            if (c == '*') return z * r;
            return z / r;
        }
        if (c == '\0' && open == 0) return z;
        if (c == ')' && open > 0) {
            pos = k;  // the function that opened the parenthesis goes on after it
            return z;
        }
        return fail();
    }

    // name "(x)^" e : F(x) to the power e.
    bool powerForm(const Function& f, double& value) {
        const int k = spelled(pos, f.name);
        if (k < 0 || spelled(k, "(x)^") < 0 || !isExponent(at(k + 4))) return false;
        value = follow(mult(f.apply(x), exponent(at(k + 4))), k + 5);
        return true;
    }

    // name "(" argument ")" : F of the argument, read up to its ')'.
    bool plainForm(const Function& f, double& value) {
        const int k = spelled(pos, f.name);
        if (k < 0 || at(k) != '(') return false;
        pos = k + 1;
        ++open;
        const double a = rest();
        if (out.failed) {
            value = kSentinel;
            return true;
        }
        --open;
        value = follow(f.apply(a), pos + 1);
        return true;
    }

    // digit | 'x' | "x^" e | function : one term and everything after it.
    double rest() {
        const char c = at(pos);
        if (c >= '0' && c <= '9') return follow(c - '0', pos + 1);
        if (c == 'x' && at(pos + 1) != '^') return follow(x, pos + 1);
        if (c == 'x' && isExponent(at(pos + 2))) {
            return follow(mult(x, exponent(at(pos + 2))), pos + 3);
        }
        for (const Function& f : kFunctions) {
            if (f.name[0] != c) continue;
            double value = 0;
            if (f.hasPowerForm && powerForm(f, value)) return value;
            if (plainForm(f, value)) return value;
        }
        return fail();  // nothing readable here, the empty remainder included
    }
};

}  // namespace

Reading referenceReading(const char* text, double x) {
    Reader r{text, x};
    const double value = r.rest();
    r.out.value = r.out.failed ? kSentinel : value;
    return r.out;
}

}  // namespace support
