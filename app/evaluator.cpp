// The function evaluator. The language: terms read one after the other, each combined with the
// value of the whole rest of the text (right grouping, no precedence).
//
// Two readers live here. The straightforward one (valfReference) reads the text in fun afresh
// at every call. valf, called up to two million times per request, compiles the text into a
// short program when fun changes and runs that program; it gives the same value as the
// straightforward reader bit for bit, because both compute every term and every operator with
// the same expressions on the same operands.
#include "evaluator.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "evaluator_reference.h"
#include "scan_state.h"

char fun[60];
int i;
int n;

namespace {

constexpr int kFunSize = static_cast<int>(sizeof fun);

// The elementary functions, in the order in which they are tried.
enum FunctionId {
    kSin,
    kCos,
    kTan,
    kLog,
    kExp,
    kSec,
    kCot,
    kCosec,
    kSqrt,
    kSinh,
    kCosh,
    kTanh,
    kAbs,
    kAsin,
    kAcos,
    kAtan,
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
    {"sin", 3, true, kSin},    {"cos", 3, true, kCos},      {"tan", 3, true, kTan},
    {"log", 3, true, kLog},    {"exp", 3, true, kExp},      {"sec", 3, false, kSec},
    {"cot", 3, false, kCot},   {"cosec", 5, false, kCosec}, {"sqrt", 4, false, kSqrt},
    {"sinh", 4, true, kSinh},  {"cosh", 4, true, kCosh},    {"tanh", 4, true, kTanh},
    {"abs", 3, false, kAbs},   {"asin", 4, false, kAsin},   {"acos", 4, false, kAcos},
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
// The compiled form. The text is first turned into a tree, following the reader step by step;
// the tree is then laid out as a program for an accumulator machine that works from the right:
// the rest of the text is computed first, and a term then combines with it in one instruction
// (acc = term op acc). Only a term that is a function of a longer argument needs the stack, to
// keep the rest while the argument is computed. Every operator still sees the term as its
// first operand and the rest as its second, as in the reader; the order in which independent
// parts are computed makes no difference to their values.

// The four operators, in the order of their instruction groups.
int operatorIndex(char c) { return c == '+' ? 0 : c == '-' ? 1 : c == '*' ? 2 : 3; }

// Terms that need no argument computed first. FunctionOfX, F(x), comes from a plain form
// whose argument is the point alone.
enum LeafKind : std::uint8_t { kConstLeaf, kXLeaf, kPowXLeaf, kPowFormLeaf, kFunctionOfXLeaf };
constexpr int kPlainLeafKinds = 4;  // the ones before kFunctionOfXLeaf

enum NodeKind : std::uint8_t { kLeaf, kApplyNode, kOperatorNode };

struct Node {
    NodeKind kind;
    LeafKind leaf;
    std::uint8_t function;
    char op;
    int exponent;
    double constant;
    int left;   // the term of an operator, the argument of a function
    int right;  // the rest of an operator
};

// Instructions. Groups of plain leaves: load, then term op acc for + - * /; then acc op pop for
// + - * /; then for each function F: load F(x), F(x) op acc for + - * /, and F(acc).
enum Opcode : std::uint8_t {
    kEnd,
    kPush,
    kLeafOps,                                    // + 4 * (0 load | 1 + 2 - 3 * 4 /) + kind
    kPopOps = kLeafOps + 5 * kPlainLeafKinds,    // + operator
    kFunctionOps = kPopOps + 4,                  // + 16 * (0 load | 1..4 operator) + function
    kApply = kFunctionOps + 5 * kFunctionCount,  // + function
    kOpcodeCount = kApply + kFunctionCount
};
static_assert(kOpcodeCount <= 256, "opcodes fit a byte");

struct Instruction {
    std::uint8_t op;
    std::uint8_t function;
    int exponent;
    double constant;
};

// A text of at most 60 characters has at most 60 terms and operators; each gives at most two
// instructions, and there is the end.
constexpr int kMaxNodes = 64;
constexpr int kMaxCode = 2 * kMaxNodes + 1;

struct Program {
    char text[kFunSize];  // the text it was compiled from
    bool readEachTime;    // the text did not fit the program: valf reads it like the reference
    bool writesN;         // reading the text sets n, to lastN in the end
    int lastN;
    Instruction code[kMaxCode];
};

// fun starts out all zeros, the empty text, which cannot be read.
Program program = {
    {}, false, false, 0, {{kLeafOps + kConstLeaf, 0, 0, kSentinel}, {kEnd, 0, 0, 0}}};

// Turns a text into a program. The tree is built by the reader's own steps: the same tests in
// the same order, the same failures, the same writes of n.
class Compiler {
public:
    explicit Compiler(Program& p) : p_(p), text_(p.text) {}

    void compile() {
        p_.writesN = false;
        p_.readEachTime = false;
        const int root = term();
        if (root >= 0 && !overflow_) layOut(root);
        if (root < 0 || overflow_) {
            p_.readEachTime = overflow_ && root >= 0;
            length_ = 0;
            emit({kLeafOps + kConstLeaf, 0, 0, kSentinel});
        }
        emit({kEnd, 0, 0, 0});
    }

private:
    char at(int k) const { return charAt(text_, k); }

    int node(const Node& nd) {
        if (count_ == kMaxNodes) {
            overflow_ = true;
            return 0;
        }
        nodes_[count_] = nd;
        return count_++;
    }

    int leaf(LeafKind kind, int function, double constant) {
        return node(
            {kLeaf, kind, static_cast<std::uint8_t>(function), 0, p_.lastN, constant, -1, -1});
    }

    void setExponent(char e) {
        p_.writesN = true;
        p_.lastN = exponentOf(e);
    }

    // term OP rest | term '\0' | term ')' : the tree of the term and what follows it, or -1.
    int follow(int z, int pos) {
        const char c = at(pos);
        if (isOperator(c)) {
            pos_ = pos + 1;
            const int rest = term();
            if (rest < 0) return -1;
            return node({kOperatorNode, kConstLeaf, 0, c, 0, 0, z, rest});
        }
        if (c == '\0' && open_ == 0) return z;
        if (c == ')' && open_ > 0) {
            pos_ = pos;
            return z;
        }
        return -1;
    }

    // name "(x)^" e
    bool powerForm(const Function& f, int& result) {
        const int k = pos_ + f.length;
        if (!spells(text_, pos_, f.name) || !spells(text_, k, "(x)^") || at(k + 4) == '\0') {
            return false;
        }
        setExponent(at(k + 4));
        result = follow(leaf(kPowFormLeaf, f.id, 0), k + 5);
        return true;
    }

    // name "(" argument ")"
    bool plainForm(const Function& f, int& result) {
        if (!spells(text_, pos_, f.name) || at(pos_ + f.length) != '(') return false;
        pos_ += f.length + 1;
        ++open_;
        const int a = term();
        if (a < 0) {
            result = -1;
            return true;
        }
        --open_;
        const bool ofX = nodes_[a].kind == kLeaf && nodes_[a].leaf == kXLeaf;
        const int z =
            ofX ? leaf(kFunctionOfXLeaf, f.id, 0)
                : node({kApplyNode, kConstLeaf, static_cast<std::uint8_t>(f.id), 0, 0, 0, a, -1});
        result = follow(z, pos_ + 1);
        return true;
    }

    // digit | 'x' | "x^" e | function : the tree of one term and everything after it, or -1.
    int term() {
        if (overflow_) return -1;
        const char c = at(pos_);
        if (c >= '0' && c <= '9') return follow(leaf(kConstLeaf, 0, c - '0'), pos_ + 1);
        if (c == 'x' && at(pos_ + 1) != '^') return follow(leaf(kXLeaf, 0, 0), pos_ + 1);
        if (c == 'x' && at(pos_ + 2) != '\0') {
            setExponent(at(pos_ + 2));
            return follow(leaf(kPowXLeaf, 0, 0), pos_ + 3);
        }
        for (const Function& f : kFunctions) {
            if (f.name[0] != c) continue;
            int result = -1;
            if (f.hasPowerForm && powerForm(f, result)) return result;
            if (plainForm(f, result)) return result;
        }
        return -1;
    }

    void emit(const Instruction& in) {
        if (length_ == kMaxCode) {
            overflow_ = true;
            return;
        }
        p_.code[length_++] = in;
    }

    // A leaf loaded (group 0) or combined as the term of an operator (groups 1 to 4).
    void emitLeaf(const Node& nd, int group) {
        const int op = nd.leaf == kFunctionOfXLeaf
                           ? kFunctionOps + kFunctionCount * group + nd.function
                           : kLeafOps + kPlainLeafKinds * group + nd.leaf;
        emit({static_cast<std::uint8_t>(op), nd.function, nd.exponent, nd.constant});
    }

    // Code that leaves the value of the tree at k in the accumulator.
    void layOut(int k) {
        const Node nd = nodes_[k];
        if (nd.kind == kLeaf) {
            emitLeaf(nd, 0);
        } else if (nd.kind == kApplyNode) {
            layOut(nd.left);
            emit({static_cast<std::uint8_t>(kApply + nd.function), nd.function, 0, 0});
        } else {
            layOut(nd.right);
            const Node& term = nodes_[nd.left];
            if (term.kind == kLeaf) {
                emitLeaf(term, 1 + operatorIndex(nd.op));
            } else {
                emit({kPush, 0, 0, 0});
                layOut(nd.left);
                emit({static_cast<std::uint8_t>(kPopOps + operatorIndex(nd.op)), 0, 0, 0});
            }
        }
    }

    Program& p_;
    const char* text_;
    Node nodes_[kMaxNodes];
    int count_ = 0;
    int pos_ = 0;
    int open_ = 0;
    int length_ = 0;
    bool overflow_ = false;
};

// Load a leaf, or combine it as the term with the accumulator as the rest, for each operator;
// the groups of the leaf's opcodes are step apart.
#define PLOTGRAPH_LEAF_CASES(first, step, value)                        \
    case (first): acc = (value); break;                                 \
    case (first) + 1 * (step): acc = combine('+', (value), acc); break; \
    case (first) + 2 * (step): acc = combine('-', (value), acc); break; \
    case (first) + 3 * (step): acc = combine('*', (value), acc); break; \
    case (first) + 4 * (step):                                          \
        acc = combine('/', (value), acc);                               \
        break;

#define PLOTGRAPH_FUNCTION_CASES(id)                                                  \
    PLOTGRAPH_LEAF_CASES(kFunctionOps + (id), kFunctionCount, applyFunction((id), x)) \
    case kApply + (id): acc = applyFunction((id), acc); break;

double run(const Instruction* code, double x) {
    double stack[kMaxCode];  // at most one push per instruction
    int depth = 0;
    double acc = 0;
    for (const Instruction* in = code;; ++in) {
        switch (in->op) {
            case kEnd: return acc;
            case kPush: stack[depth++] = acc; break;
            case kPopOps + 0: acc = combine('+', acc, stack[--depth]); break;
            case kPopOps + 1: acc = combine('-', acc, stack[--depth]); break;
            case kPopOps + 2: acc = combine('*', acc, stack[--depth]); break;
            case kPopOps + 3:
                acc = combine('/', acc, stack[--depth]);
                break;
                PLOTGRAPH_LEAF_CASES(kLeafOps + kConstLeaf, kPlainLeafKinds, in->constant)
                PLOTGRAPH_LEAF_CASES(kLeafOps + kXLeaf, kPlainLeafKinds, x)
                PLOTGRAPH_LEAF_CASES(kLeafOps + kPowXLeaf, kPlainLeafKinds, mult(x, in->exponent))
                PLOTGRAPH_LEAF_CASES(kLeafOps + kPowFormLeaf, kPlainLeafKinds,
                                     mult(applyFunction(in->function, x), in->exponent))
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
#undef PLOTGRAPH_LEAF_CASES

}  // namespace

double valfReference(double& x) {
    i = 0;
    Reading r{x, 0, false};
    const double value = readRest(r);
    i = 0;
    return r.failed ? kSentinel : value;
}

namespace {

std::uint64_t wordAt(const char* text, int k) {
    std::uint64_t w;
    std::memcpy(&w, text + k, sizeof w);
    return w;
}

// Whether two fun-sized arrays hold the same bytes: eight words (the last two overlap), with
// no branch per word; cheaper than a call to memcmp or than finding the terminator.
bool sameText(const char* a, const char* b) {
    static_assert(kFunSize == 60, "eight words cover the array");
    const std::uint64_t diff = (wordAt(a, 0) ^ wordAt(b, 0)) | (wordAt(a, 8) ^ wordAt(b, 8)) |
                               (wordAt(a, 16) ^ wordAt(b, 16)) | (wordAt(a, 24) ^ wordAt(b, 24)) |
                               (wordAt(a, 32) ^ wordAt(b, 32)) | (wordAt(a, 40) ^ wordAt(b, 40)) |
                               (wordAt(a, 48) ^ wordAt(b, 48)) | (wordAt(a, 52) ^ wordAt(b, 52));
    return diff == 0;
}

// Only when the text changed: kept out of valf, whose every other call is short.
[[gnu::noinline, gnu::cold]] void recompile() {
    std::memcpy(program.text, fun, sizeof fun);
    Compiler(program).compile();
}

}  // namespace

double valf(double& x) {
    if (!sameText(program.text, fun)) recompile();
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
