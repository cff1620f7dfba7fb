// The function evaluator: reads the text in fun afresh at every call, term by term, each term
// combined with the value of the whole rest of the text (right grouping, no precedence).
#include "evaluator.h"

#include <cmath>

#include "scan_state.h"

char fun[60];
int i;
int n;
int sel;

namespace {

constexpr int kFunSize = static_cast<int>(sizeof fun);

// One reading of the text: the point, how many parentheses are open, and whether any part
// failed. Failure is a flag, never a value, so a true value of -1000 inside a text is no
// failure.
struct Reading {
    double& x;
    int open;
    bool failed;
};

// An elementary function of the language; the table keeps the order in which they are tried.
struct Function {
    const char* name;
    int length;
    bool hasPowerForm;
    double (*apply)(double);
};

const Function kFunctions[] = {
    {"sin", 3, true, [](double a) { return std::sin(a); }},
    {"cos", 3, true, [](double a) { return std::cos(a); }},
    {"tan", 3, true, [](double a) { return std::tan(a); }},
    {"log", 3, true, [](double a) { return std::log(a); }},
    {"exp", 3, true, [](double a) { return std::exp(a); }},
    {"sec", 3, false, [](double a) { return 1.0 / std::cos(a); }},
    {"cot", 3, false, [](double a) { return 1.0 / std::tan(a); }},
    {"cosec", 5, false, [](double a) { return 1.0 / std::sin(a); }},
    {"sqrt", 4, false, [](double a) { return std::sqrt(a); }},
    {"sinh", 4, true, [](double a) { return std::sinh(a); }},
    {"cosh", 4, true, [](double a) { return std::cosh(a); }},
    {"tanh", 4, true, [](double a) { return std::tanh(a); }},
    {"abs", 3, false, [](double a) { return std::fabs(a); }},
    {"asin", 4, false, [](double a) { return std::asin(a); }},
    {"acos", 4, false, [](double a) { return std::acos(a); }},
    {"atan", 4, false, [](double a) { return std::atan(a); }},
};

// The character at k; the array's end reads as the terminator, so nothing past fun is read.
char at(int k) { return k < kFunSize ? fun[k] : '\0'; }

// Whether the characters at k spell word; stops at the first difference, so it never reads
// past a terminator.
bool spells(int k, const char* word) {
    for (; *word != '\0'; ++k, ++word) {
        if (at(k) != *word) return false;
    }
    return true;
}

// An exponent character: its code minus that of '0', whatever the character is.
int exponentOf(char e) { return static_cast<unsigned char>(e) - '0'; }

double fail(Reading& r) {
    r.failed = true;
    return kSentinel;
}

double readRest(Reading& r);

// term OP rest | term '\0' | term ')' : what follows the term whose following character is at
// pos.
double follow(Reading& r, double z, int pos) {
    const char c = at(pos);
    if (c == '*' || c == '+' || c == '-' || c == '/') {
        i = pos + 1;
        const double rest = readRest(r);
        if (r.failed) return kSentinel;
        switch (c) {
            case '*': return z * rest;
            case '+': return z + rest;
            case '-': return z - rest;
            default: return z / rest;
        }
    }
    if (c == '\0' && r.open == 0) return z;
    if (c == ')' && r.open > 0) {
        i = pos;  // the function that opened the parenthesis goes on after it
        return z;
    }
    return fail(r);
}

// name "(x)^" e : F(x) to the power e, the argument being the point itself.
bool readPowerForm(Reading& r, const Function& f, double& value) {
    const int k = i + f.length;
    if (!spells(i, f.name) || !spells(k, "(x)^") || at(k + 4) == '\0') return false;
    n = exponentOf(at(k + 4));
    value = follow(r, mult(f.apply(r.x), n), k + 5);
    return true;
}

// name "(" argument ")" : F of the argument, read by the same rules up to its ')'.
bool readPlainForm(Reading& r, const Function& f, double& value) {
    if (!spells(i, f.name) || at(i + f.length) != '(') return false;
    i += f.length + 1;
    ++r.open;
    const double a = readRest(r);
    if (r.failed) {
        value = kSentinel;
        return true;
    }
    --r.open;
    value = follow(r, f.apply(a), i + 1);
    return true;
}

// digit | 'x' | "x^" e | function : one term and everything after it.
double readRest(Reading& r) {
    const char c = at(i);
    if (c >= '0' && c <= '9') return follow(r, c - '0', i + 1);
    if (c == 'x' && at(i + 1) != '^') return follow(r, r.x, i + 1);
    if (c == 'x' && at(i + 2) != '\0') {
        n = exponentOf(at(i + 2));
        return follow(r, mult(r.x, n), i + 3);
    }
    for (const Function& f : kFunctions) {
        if (f.name[0] != c) continue;
        double value = 0;
        if (f.hasPowerForm && readPowerForm(r, f, value)) return value;
        if (readPlainForm(r, f, value)) return value;
    }
    return fail(r);  // nothing readable here, the empty remainder included
}

}  // namespace

double valf(double& x) {
    i = 0;
    Reading r{x, 0, false};
    const double value = readRest(r);
    i = 0;
    return r.failed ? kSentinel : value;
}

int checkvalue(double A) {
    if (A == kSentinel) return 2;
    if (std::isnan(A) || std::isinf(A)) return 1;
    return 0;
}

double mult(double x, int pow) {
    double z1 = 1;
    for (int j = 0; j < pow; ++j) z1 *= x;
    return z1;
}
