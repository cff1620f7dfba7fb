// The function evaluator. The language: terms read one after the other, each combined with the
// value of the whole rest of the text (right grouping, no precedence).
//
// Two readers live here. The straightforward one (valfReference) reads the text in fun afresh
// at every call. valf, called up to two million times per request, compiles the text into a
// short program when fun changes and runs that program; it gives the same value as the
// straightforward reader, because both compute every term and every operator with the same
// expressions on the same operands. (Where both give a NaN, its payload bits may differ:
// nothing shows a payload, every NaN prints "nan".)
#include "evaluator.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "evaluator_reference.h"
#include "scan_state.h"

char fun[60];
int i;
int n;
bool valfLastFailed;

namespace {

constexpr int kFunSize = static_cast<int>(sizeof fun);

using Apply = double (*)(double);

// The elementary functions, in the order in which they are tried. Both readers compute them
// through this table; a new function is one more row.
struct Function {
    const char* name;
    bool hasPowerForm;  // name "(x)^" e is read as well as name "(" argument ")"
    Apply apply;
};

constexpr Function kFunctions[] = {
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

// The character at k of a text held in a fun-sized array; the array's end reads as the
// terminator, so nothing past it is read.
char charAt(const char* text, int k) { return k < kFunSize ? text[k] : '\0'; }

// Where the characters at k stop spelling word: the index after it, or -1 when they differ.
// Stops at the first difference, so it never reads past a terminator.
int spelled(const char* text, int k, const char* word) {
    for (; *word != '\0'; ++k, ++word) {
        if (charAt(text, k) != *word) return -1;
    }
    return k;
}

// An exponent character: its code minus that of '0', whatever the character is.
int exponentOf(char e) { return static_cast<unsigned char>(e) - '0'; }

bool isOperator(char c) { return c == '*' || c == '+' || c == '-' || c == '/'; }

// term OP rest, the term on the left.
inline double combine(char op, double z, double r) {
    switch (op) {
        case '*': return z * r;
        case '+': return z + r;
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
    const int k = spelled(fun, i, f.name);
    if (k < 0 || spelled(fun, k, "(x)^") < 0 || at(k + 4) == '\0') return false;
    n = exponentOf(at(k + 4));
    value = follow(r, mult(f.apply(r.x), n), k + 5);
    return true;
}

// name "(" argument ")" : F of the argument, read by the same rules up to its ')'.
bool readPlainForm(Reading& r, const Function& f, double& value) {
    const int k = spelled(fun, i, f.name);
    if (k < 0 || at(k) != '(') return false;
    i = k + 1;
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

// ---------------------------------------------------------------------------------------------
// The compiled form. The text is first turned into a tree, following the reader step by step;
// the tree is then laid out as a program for an accumulator machine that works from the right:
// the rest of the text is computed first, and a term then combines with it in one instruction
// (acc = term op acc). Only a term that is a function of a longer argument needs the stack, to
// keep the rest while the argument is computed. Every operator still sees the term as its
// first operand and the rest as its second, as in the reader.

// A term that needs nothing computed before it. functionOfX, F(x), comes from a plain form
// whose argument is the point alone.
enum class LeafKind : std::uint8_t { constant, x, powerOfX, powerForm, functionOfX };

struct Leaf {
    LeafKind kind;
    int exponent;     // powerOfX, powerForm
    double constant;  // constant
    Apply f;          // powerForm, functionOfX
};

// The kinds most texts are made of are tested first.
inline double leafValue(const Leaf& leaf, double x) {
    if (leaf.kind == LeafKind::functionOfX) return leaf.f(x);
    if (leaf.kind == LeafKind::x) return x;
    if (leaf.kind == LeafKind::constant) return leaf.constant;
    if (leaf.kind == LeafKind::powerOfX) return mult(x, leaf.exponent);
    return mult(leaf.f(x), leaf.exponent);
}

enum class NodeKind : std::uint8_t { leaf, apply, operation };

struct Node {
    NodeKind kind;
    Leaf leaf;  // a leaf; for apply, leaf.f is the function
    char op;    // an operation's operator
    int left;   // the term of an operation, the argument of apply
    int right;  // the rest of an operation
};

// The machine's steps; each operator has steps of its own, so a term and its operator are one
// instruction:
//   load                              acc = leaf
//   add, subtract, multiply, divide   acc = leaf op acc
//   push                              the rest kept while a term's argument is computed
//   addPop ... dividePop              acc = acc op popped (the term in acc)
//   apply                             acc = leaf.f(acc)
// clang-format off
enum class Step : std::uint8_t {
    load, add, subtract, multiply, divide, push, addPop, subtractPop, multiplyPop, dividePop,
    apply, end
};
// clang-format on

int operatorIndex(char op) { return op == '+' ? 0 : op == '-' ? 1 : op == '*' ? 2 : 3; }

Step combineStep(char op) {
    return static_cast<Step>(static_cast<int>(Step::add) + operatorIndex(op));
}

Step combinePopStep(char op) {
    return static_cast<Step>(static_cast<int>(Step::addPop) + operatorIndex(op));
}

struct Instruction {
    Step step;
    Leaf leaf;
};

// A text of at most 60 characters has at most 60 terms and operators; each gives at most two
// instructions, and there is the end.
constexpr int kMaxNodes = 64;
constexpr int kMaxCode = 2 * kMaxNodes + 1;

constexpr Instruction kLoadSentinel = {Step::load, {LeafKind::constant, 0, kSentinel, nullptr}};
constexpr Instruction kEnd = {Step::end, {LeafKind::constant, 0, 0, nullptr}};

struct Program {
    char text[kFunSize];  // the text it was compiled from
    bool failed;          // the text cannot be read: the code gives the sentinel
    bool readEachTime;    // the text did not fit the program: valf reads it like the reference
    bool writesN;         // reading the text sets n, to lastN in the end
    int lastN;
    Instruction code[kMaxCode];
};

// fun starts out all zeros, the empty text, which cannot be read.
Program program = {{}, true, false, false, 0, {kLoadSentinel, kEnd}};

// Turns a text into a program. The tree is built by the reader's own steps: the same tests in
// the same order, the same failures, the same writes of n.
class Compiler {
public:
    explicit Compiler(Program& p) : p_(p), text_(p.text) {}

    void compile() {
        p_.writesN = false;
        p_.readEachTime = false;
        const int root = term();
        p_.failed = root < 0;
        if (root >= 0 && !overflow_) layOut(root);
        if (root < 0 || overflow_) {
            p_.readEachTime = overflow_ && root >= 0;
            length_ = 0;
            emit(kLoadSentinel);
        }
        emit(kEnd);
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

    int leaf(LeafKind kind, Apply f, double constant) {
        return node({NodeKind::leaf, {kind, p_.lastN, constant, f}, 0, -1, -1});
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
            return node({NodeKind::operation, {}, c, z, rest});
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
        const int k = spelled(text_, pos_, f.name);
        if (k < 0 || spelled(text_, k, "(x)^") < 0 || at(k + 4) == '\0') return false;
        setExponent(at(k + 4));
        result = follow(leaf(LeafKind::powerForm, f.apply, 0), k + 5);
        return true;
    }

    // name "(" argument ")"
    bool plainForm(const Function& f, int& result) {
        const int k = spelled(text_, pos_, f.name);
        if (k < 0 || at(k) != '(') return false;
        pos_ = k + 1;
        ++open_;
        const int a = term();
        if (a < 0) {
            result = -1;
            return true;
        }
        --open_;
        const bool ofX = nodes_[a].kind == NodeKind::leaf && nodes_[a].leaf.kind == LeafKind::x;
        const int z = ofX ? leaf(LeafKind::functionOfX, f.apply, 0)
                          : node({NodeKind::apply, {LeafKind::constant, 0, 0, f.apply}, 0, a, -1});
        result = follow(z, pos_ + 1);
        return true;
    }

    // digit | 'x' | "x^" e | function : the tree of one term and everything after it, or -1.
    int term() {
        if (overflow_) return -1;
        const char c = at(pos_);
        if (c >= '0' && c <= '9')
            return follow(leaf(LeafKind::constant, nullptr, c - '0'), pos_ + 1);
        if (c == 'x' && at(pos_ + 1) != '^') return follow(leaf(LeafKind::x, nullptr, 0), pos_ + 1);
        if (c == 'x' && at(pos_ + 2) != '\0') {
            setExponent(at(pos_ + 2));
            return follow(leaf(LeafKind::powerOfX, nullptr, 0), pos_ + 3);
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

    // Code that leaves the value of the tree at k in the accumulator.
    void layOut(int k) {
        const Node nd = nodes_[k];
        if (nd.kind == NodeKind::leaf) {
            emit({Step::load, nd.leaf});
        } else if (nd.kind == NodeKind::apply) {
            layOut(nd.left);
            emit({Step::apply, nd.leaf});
        } else {
            layOut(nd.right);
            const Node& term = nodes_[nd.left];
            if (term.kind == NodeKind::leaf) {
                emit({combineStep(nd.op), term.leaf});
            } else {
                emit({Step::push, {}});
                layOut(nd.left);
                emit({combinePopStep(nd.op), {}});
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

double run(const Instruction* code, double x) {
    double stack[kMaxCode];  // at most one push per instruction
    int depth = 0;
    // Every program starts with a load: the rightmost term, or the innermost argument.
    double acc = leafValue(code->leaf, x);
    for (const Instruction* in = code + 1;; ++in) {
        switch (in->step) {
            case Step::load: acc = leafValue(in->leaf, x); break;
            case Step::add: acc = leafValue(in->leaf, x) + acc; break;
            case Step::subtract: acc = leafValue(in->leaf, x) - acc; break;
            case Step::multiply: acc = leafValue(in->leaf, x) * acc; break;
            case Step::divide: acc = leafValue(in->leaf, x) / acc; break;
            case Step::push: stack[depth++] = acc; break;
            case Step::addPop: acc = acc + stack[--depth]; break;
            case Step::subtractPop: acc = acc - stack[--depth]; break;
            case Step::multiplyPop: acc = acc * stack[--depth]; break;
            case Step::dividePop: acc = acc / stack[--depth]; break;
            case Step::apply: acc = in->leaf.f(acc); break;
            case Step::end: return acc;
        }
    }
}

}  // namespace

double valfReference(double& x) {
    i = 0;
    Reading r{x, 0, false};
    const double value = readRest(r);
    i = 0;
    valfLastFailed = r.failed;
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
    valfLastFailed = program.failed;
    return run(program.code, x);
}

int checkvalue(double A, bool failed) {
    if (A == kSentinel && failed) return 2;
    if (std::isnan(A) || std::isinf(A)) return 1;
    return 0;
}

double mult(double x, int pow) {
    double z1 = 1;
    for (int j = 0; j < pow; ++j) z1 *= x;
    return z1;
}
