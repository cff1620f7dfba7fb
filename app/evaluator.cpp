// The function evaluator. The language: terms read one after the other, each combined with the
// value of the whole rest of the text (right grouping, no precedence).
//
// Two readers live here. The straightforward one (valfReference) reads the text in fun afresh
// at every call. valf, called up to two million times per request, compiles the text once
// into a short postfix program when fun changes and runs that program; it gives the same
// value as the straightforward reader bit for bit, because both compute every term and every
// operator with the same expressions on the same operands in the same order.
#include "evaluator.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "evaluator_reference.h"
#include "scan_state.h"

char fun[60];
int i;
int n;
int sel;

namespace {

constexpr int kFunSize = static_cast<int>(sizeof fun);

// The elementary functions, in the order in which they are tried.
enum FunctionId {
    kSin, kCos, kTan, kLog, kExp, kSec, kCot, kCosec,
    kSqrt, kSinh, kCosh, kTanh, kAbs, kAsin, kAcos, kAtan,
    kFunctionCount
};

// Both readers compute function values here, so they agree to the bit.
inline double applyFunction(int id, double a) {
    switch (id) {
        case kSin: return std::sin(a);
        case kCos: return std::cos(a);
        case kTan: return std::tan(a);
        case kLog: return std::log(a);
        case kExp: return std::exp(a);
        case kSec: return 1.0 / std::cos(a);
        case kCot: return 1.0 / std::tan(a);
        case kCosec: return 1.0 / std::sin(a);
        case kSqrt: return std::sqrt(a);
        case kSinh: return std::sinh(a);
        case kCosh: return std::cosh(a);
        case kTanh: return std::tanh(a);
        case kAbs: return std::fabs(a);
        case kAsin: return std::asin(a);
        case kAcos: return std::acos(a);
        default: return std::atan(a);
    }
}

struct Function {
    const char* name;
    int length;
    bool hasPowerForm;
    FunctionId id;
};

const Function kFunctions[] = {
    {"sin", 3, true, kSin},      {"cos", 3, true, kCos},     {"tan", 3, true, kTan},
    {"log", 3, true, kLog},      {"exp", 3, true, kExp},     {"sec", 3, false, kSec},
    {"cot", 3, false, kCot},     {"cosec", 5, false, kCosec}, {"sqrt", 4, false, kSqrt},
    {"sinh", 4, true, kSinh},    {"cosh", 4, true, kCosh},   {"tanh", 4, true, kTanh},
    {"abs", 3, false, kAbs},     {"asin", 4, false, kAsin},  {"acos", 4, false, kAcos},
    {"atan", 4, false, kAtan},
};
static_assert(sizeof kFunctions / sizeof kFunctions[0] == kFunctionCount, "one row per function");

// The character at k of a text held in a fun-sized array; the array's end reads as the
// terminator, so nothing past it is read.
char charAt(const char* text, int k) { return k < kFunSize ? text[k] : '\0'; }

// Whether the characters at k spell word; stops at the first difference, so it never reads
// past a terminator.
bool spells(const char* text, int k, const char* word) {
    for (; *word != '\0'; ++k, ++word) {
        if (charAt(text, k) != *word) return false;
    }
    return true;
}

// An exponent character: its code minus that of '0', whatever the character is.
int exponentOf(char e) { return static_cast<unsigned char>(e) - '0'; }

bool isOperator(char c) { return c == '*' || c == '+' || c == '-' || c == '/'; }

// When both operands are NaN, x86 gives the first one's payload and sign. The compiler may swap
// the operands of + and *, and would do so differently in the two readers; the instruction is
// written out so the term always stays the first operand.
inline double add(double z, double r) {
#if defined(__x86_64__) && defined(__GNUC__)
    asm("addsd %1, %0" : "+x"(z) : "xm"(r));
    return z;
#else
    return z + r;
#endif
}

inline double multiply(double z, double r) {
#if defined(__x86_64__) && defined(__GNUC__)
    asm("mulsd %1, %0" : "+x"(z) : "xm"(r));
    return z;
#else
    return z * r;
#endif
}

// term OP rest, the term on the left.
inline double combine(char op, double z, double r) {
    switch (op) {
        case '*': return multiply(z, r);
        case '+': return add(z, r);
        case '-': return z - r;
        default: return z / r;
    }
}

// ---------------------------------------------------------------------------------------------
// The straightforward reader: walks fun by the scan index i at every call.

// One reading of the text: the point, how many parentheses are open, and whether any part
// failed. Failure is a flag, never a value, so a true value of -1000 inside a text is no
// failure.
struct Reading {
    double& x;
    int open;
    bool failed;
};

char at(int k) { return charAt(fun, k); }

double fail(Reading& r) {
    r.failed = true;
    return kSentinel;
}

double readRest(Reading& r);

// term OP rest | term '\0' | term ')' : what follows the term whose following character is at
// pos.
double follow(Reading& r, double z, int pos) {
    const char c = at(pos);
    if (isOperator(c)) {
        i = pos + 1;
        const double rest = readRest(r);
        if (r.failed) return kSentinel;
        return combine(c, z, rest);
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
    if (!spells(fun, i, f.name) || !spells(fun, k, "(x)^") || at(k + 4) == '\0') return false;
    n = exponentOf(at(k + 4));
    value = follow(r, mult(applyFunction(f.id, r.x), n), k + 5);
    return true;
}

// name "(" argument ")" : F of the argument, read by the same rules up to its ')'.
bool readPlainForm(Reading& r, const Function& f, double& value) {
    if (!spells(fun, i, f.name) || at(i + f.length) != '(') return false;
    i += f.length + 1;
    ++r.open;
    const double a = readRest(r);
    if (r.failed) {
        value = kSentinel;
        return true;
    }
    --r.open;
    value = follow(r, applyFunction(f.id, a), i + 1);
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

// ---------------------------------------------------------------------------------------------
// The compiled form: a postfix program over an accumulator and a stack. A term pushes the
// accumulator and loads its value; an operator combines the value below (the term) with the
// accumulator (the rest), so every operator sees its operands in the reader's order.

enum Opcode : std::uint8_t {
    kPushConst,    // a digit, or the sentinel of a text that cannot be read
    kPushX,        // the point
    kPushPowX,     // mult(x, n)
    kPushPowForm,  // mult(F(x), n)
    kAdd,
    kSub,
    kMul,
    kDiv,
    kEnd,
    kPushFunctionOfX,                           // + function id: F(x)
    kApply = kPushFunctionOfX + kFunctionCount,  // + function id: F(accumulator)
};

struct Instruction {
    std::uint8_t op;
    std::uint8_t function;
    int exponent;
    double constant;
};

// A text of at most 60 characters gives at most one instruction per character and the end:
// every term and every operator take at least one character, and a function's name and '('
// give one instruction for at least four.
constexpr int kMaxCode = 64;

struct Program {
    char text[kFunSize];  // the text it was compiled from
    bool readEachTime;    // the text did not fit the program: valf reads it like the reference
    bool writesN;         // reading the text sets n, to lastN in the end
    int lastN;
    Instruction code[kMaxCode];
};

// fun starts out all zeros, the empty text, which cannot be read.
Program program = {{}, false, false, 0, {{kPushConst, 0, 0, kSentinel}, {kEnd, 0, 0, 0}}};

// Turns a text into a program, following the straightforward reader step by step: the same
// tests in the same order, the same failures, the same writes of n.
class Compiler {
public:
    explicit Compiler(Program& p) : p_(p), text_(p.text) {}

    void compile() {
        p_.writesN = false;
        p_.readEachTime = false;
        term();
        if (failed_ || overflow_) {
            p_.readEachTime = overflow_ && !failed_;
            length_ = 0;
            emit({kPushConst, 0, 0, kSentinel});
        }
        emit({kEnd, 0, 0, 0});
    }

private:
    char at(int k) const { return charAt(text_, k); }

    void emit(const Instruction& in) {
        if (length_ == kMaxCode) {
            overflow_ = true;
            return;
        }
        // F of an argument that is the point alone: one instruction.
        if (in.op >= kApply && length_ > 0 && p_.code[length_ - 1].op == kPushX) {
            p_.code[length_ - 1] = {static_cast<std::uint8_t>(kPushFunctionOfX + in.function), 0,
                                    0, 0};
            return;
        }
        p_.code[length_++] = in;
    }

    void setExponent(char e) {
        p_.writesN = true;
        p_.lastN = exponentOf(e);
    }

    // term OP rest | term '\0' | term ')'
    void follow(int pos) {
        const char c = at(pos);
        if (isOperator(c)) {
            pos_ = pos + 1;
            term();
            if (failed_) return;
            const Opcode op = c == '*' ? kMul : c == '+' ? kAdd : c == '-' ? kSub : kDiv;
            emit({op, 0, 0, 0});
            return;
        }
        if (c == '\0' && open_ == 0) return;
        if (c == ')' && open_ > 0) {
            pos_ = pos;
            return;
        }
        failed_ = true;
    }

    // name "(x)^" e
    bool powerForm(const Function& f) {
        const int k = pos_ + f.length;
        if (!spells(text_, pos_, f.name) || !spells(text_, k, "(x)^") || at(k + 4) == '\0') {
            return false;
        }
        setExponent(at(k + 4));
        emit({kPushPowForm, static_cast<std::uint8_t>(f.id), p_.lastN, 0});
        follow(k + 5);
        return true;
    }

    // name "(" argument ")"
    bool plainForm(const Function& f) {
        if (!spells(text_, pos_, f.name) || at(pos_ + f.length) != '(') return false;
        pos_ += f.length + 1;
        ++open_;
        term();
        if (failed_) return true;
        --open_;
        emit({static_cast<std::uint8_t>(kApply + f.id), static_cast<std::uint8_t>(f.id), 0, 0});
        follow(pos_ + 1);
        return true;
    }

    // digit | 'x' | "x^" e | function, and everything after it
    void term() {
        const char c = at(pos_);
        if (c >= '0' && c <= '9') {
            emit({kPushConst, 0, 0, static_cast<double>(c - '0')});
            follow(pos_ + 1);
            return;
        }
        if (c == 'x' && at(pos_ + 1) != '^') {
            emit({kPushX, 0, 0, 0});
            follow(pos_ + 1);
            return;
        }
        if (c == 'x' && at(pos_ + 2) != '\0') {
            setExponent(at(pos_ + 2));
            emit({kPushPowX, 0, p_.lastN, 0});
            follow(pos_ + 3);
            return;
        }
        for (const Function& f : kFunctions) {
            if (f.name[0] != c) continue;
            if (f.hasPowerForm && powerForm(f)) return;
            if (plainForm(f)) return;
        }
        failed_ = true;
    }

    Program& p_;
    const char* text_;
    int pos_ = 0;
    int open_ = 0;
    int length_ = 0;
    bool failed_ = false;
    bool overflow_ = false;
};

#define PLOTGRAPH_FUNCTION_CASES(id)                  \
    case kPushFunctionOfX + id:                       \
        stack[depth++] = acc;                         \
        acc = applyFunction(id, x);                   \
        break;                                        \
    case kApply + id:                                 \
        acc = applyFunction(id, acc);                 \
        break;

double run(const Instruction* code, double x) {
    double stack[kMaxCode];  // at most one push per instruction
    int depth = 0;
    double acc = 0;
    for (const Instruction* in = code;; ++in) {
        switch (in->op) {
            case kPushConst:
                stack[depth++] = acc;
                acc = in->constant;
                break;
            case kPushX:
                stack[depth++] = acc;
                acc = x;
                break;
            case kPushPowX:
                stack[depth++] = acc;
                acc = mult(x, in->exponent);
                break;
            case kPushPowForm:
                stack[depth++] = acc;
                acc = mult(applyFunction(in->function, x), in->exponent);
                break;
            case kAdd: acc = combine('+', stack[--depth], acc); break;
            case kSub: acc = combine('-', stack[--depth], acc); break;
            case kMul: acc = combine('*', stack[--depth], acc); break;
            case kDiv: acc = combine('/', stack[--depth], acc); break;
            case kEnd: return acc;
            PLOTGRAPH_FUNCTION_CASES(kSin)
            PLOTGRAPH_FUNCTION_CASES(kCos)
            PLOTGRAPH_FUNCTION_CASES(kTan)
            PLOTGRAPH_FUNCTION_CASES(kLog)
            PLOTGRAPH_FUNCTION_CASES(kExp)
            PLOTGRAPH_FUNCTION_CASES(kSec)
            PLOTGRAPH_FUNCTION_CASES(kCot)
            PLOTGRAPH_FUNCTION_CASES(kCosec)
            PLOTGRAPH_FUNCTION_CASES(kSqrt)
            PLOTGRAPH_FUNCTION_CASES(kSinh)
            PLOTGRAPH_FUNCTION_CASES(kCosh)
            PLOTGRAPH_FUNCTION_CASES(kTanh)
            PLOTGRAPH_FUNCTION_CASES(kAbs)
            PLOTGRAPH_FUNCTION_CASES(kAsin)
            PLOTGRAPH_FUNCTION_CASES(kAcos)
            PLOTGRAPH_FUNCTION_CASES(kAtan)
            default: return kSentinel;  // not emitted
        }
    }
}

#undef PLOTGRAPH_FUNCTION_CASES

}  // namespace

double valfReference(double& x) {
    i = 0;
    Reading r{x, 0, false};
    const double value = readRest(r);
    i = 0;
    return r.failed ? kSentinel : value;
}

namespace {

// Whether two fun-sized arrays hold the same bytes: word by word and without a branch per
// word, cheaper than a call to memcmp or than finding the terminator.
bool sameText(const char* a, const char* b) {
    static_assert(kFunSize == 60, "seven words and a half");
    std::uint64_t diff = 0;
    for (int k = 0; k < 56; k += 8) {
        std::uint64_t u, v;
        std::memcpy(&u, a + k, sizeof u);
        std::memcpy(&v, b + k, sizeof v);
        diff |= u ^ v;
    }
    std::uint32_t u, v;
    std::memcpy(&u, a + 56, sizeof u);
    std::memcpy(&v, b + 56, sizeof v);
    return (diff | (u ^ v)) == 0;
}

}  // namespace

double valf(double& x) {
    if (!sameText(program.text, fun)) {
        std::memcpy(program.text, fun, sizeof fun);
        Compiler(program).compile();
    }
    if (program.readEachTime) return valfReference(x);
    if (program.writesN) n = program.lastN;
    i = 0;
    return run(program.code, x);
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
