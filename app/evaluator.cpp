// The function evaluator. The language: terms read one after the other, each combined with the
// value of the whole rest of the text (right grouping, no precedence).
//
// The text is compiled once into a short program for an accumulator machine. The program runs
// one point at a time (value), or over blocks of points, each instruction once per block
// (values); both compute every term and every operator with the same operations on the same
// operands, so they give the same bits wherever the value is a number. valf runs the program
// of the text in fun, compiled again whenever fun changes.
#include "evaluator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "error_bounds.h"
#include "scan_state.h"

char fun[60];
int i;
int n;
bool valfLastFailed;

namespace {

constexpr int kFunSize = static_cast<int>(sizeof fun);

using Apply = double (*)(double);

// The elementary functions, in the order in which they are tried; a new function is one more
// row.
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

// Only a digit is an exponent ("x^a", "x^:" and "sin(x)^x" cannot be read).
bool isExponent(char e) { return e >= '0' && e <= '9'; }
int exponentOf(char e) { return e - '0'; }

bool isOperator(char c) { return c == '*' || c == '+' || c == '-' || c == '/'; }

int operatorIndex(char op) { return op == '+' ? 0 : op == '-' ? 1 : op == '*' ? 2 : 3; }

// term OP rest for the operator at Op in "+-*/".
template <int Op>
inline double operate(double term, double rest) {
    if (Op == 0) return term + rest;
    if (Op == 1) return term - rest;
    if (Op == 2) return term * rest;
    return term / rest;
}

// ---------------------------------------------------------------------------------------------
// The compiler. The text is first turned into a tree; the tree is then laid out as a program
// for an accumulator machine that works from the right: the rest of the text is computed
// first, and a term then combines with it in one instruction (acc = term op acc). Only a term
// that is a function of a longer argument needs the stack, to keep the rest while the
// argument is computed. Every operator sees the term as its first operand and the rest as its
// second.

// A term that needs nothing computed before it. functionOfX, F(x), comes from a plain form
// whose argument is the point alone.
enum class LeafKind : std::uint8_t { constant, x, powerOfX, powerForm, functionOfX };

struct Leaf {
    LeafKind kind;
    int exponent;     // powerOfX, powerForm
    double constant;  // constant
    Apply f;          // powerForm, functionOfX
    int function;     // f's row in kFunctions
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

// Every node of the tree has a character of the text to itself (a term its first one, an
// operation its operator), so a fun-sized text makes at most 60 nodes; each gives at most two
// instructions, and there is the end.
constexpr int kMaxNodes = kFunSize;
constexpr int kMaxCode = 2 * kMaxNodes + 1;

constexpr Instruction kLoadSentinel = {Step::load, {LeafKind::constant, 0, kSentinel, nullptr, 0}};
constexpr Instruction kEnd = {Step::end, {LeafKind::constant, 0, 0, nullptr, 0}};

struct Program {
    char text[kFunSize];  // the text it was compiled from
    bool failed;          // the text cannot be read: the code gives the sentinel
    bool writesN;         // reading the text sets n, to lastN in the end
    int lastN;
    Instruction code[kMaxCode];
};

// Turns the text in a program into its code, allocating nothing.
class Compiler {
public:
    explicit Compiler(Program& p) : p_(p), text_(p.text) {}

    void compile() {
        p_.writesN = false;
        const int root = term();
        if (root >= 0 && !overflow_) layOut(root);
        p_.failed = root < 0 || overflow_;
        if (p_.failed) {
            length_ = 0;
            emit(kLoadSentinel);
        }
        emit(kEnd);
    }

private:
    char at(int k) const { return charAt(text_, k); }
    static int row(const Function& f) { return static_cast<int>(&f - kFunctions); }

    // (The bounds below are never reached by a fun-sized text; past them the text fails.)
    int node(const Node& nd) {
        if (count_ == kMaxNodes) {
            overflow_ = true;
            return 0;
        }
        nodes_[count_] = nd;
        return count_++;
    }

    int leaf(LeafKind kind, int function, double constant) {
        const Apply f = kind == LeafKind::powerForm || kind == LeafKind::functionOfX
                            ? kFunctions[function].apply
                            : nullptr;
        return node({NodeKind::leaf, {kind, p_.lastN, constant, f, function}, 0, -1, -1});
    }

    void setExponent(char e) {
        p_.writesN = true;
        p_.lastN = exponentOf(e);
    }

    // term OP rest | term '\0' | term ')' : the tree of the term and what follows it, or -1.
    // The term's next character is at pos.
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
            pos_ = pos;  // the function that opened the parenthesis goes on after it
            return z;
        }
        return -1;
    }

    // name "(x)^" e : F(x) to the power e, the argument being the point itself.
    bool powerForm(const Function& f, int& result) {
        const int k = spelled(text_, pos_, f.name);
        if (k < 0 || spelled(text_, k, "(x)^") < 0 || !isExponent(at(k + 4))) return false;
        setExponent(at(k + 4));
        result = follow(leaf(LeafKind::powerForm, row(f), 0), k + 5);
        return true;
    }

    // name "(" argument ")" : F of the argument, read by the same rules up to its ')'.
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
        const int z =
            ofX ? leaf(LeafKind::functionOfX, row(f), 0)
                : node({NodeKind::apply, {LeafKind::constant, 0, 0, f.apply, row(f)}, 0, a, -1});
        result = follow(z, pos_ + 1);
        return true;
    }

    // digit | 'x' | "x^" e | function : the tree of one term and everything after it, or -1.
    int term() {
        if (overflow_) return -1;
        const char c = at(pos_);
        if (c >= '0' && c <= '9') return follow(leaf(LeafKind::constant, 0, c - '0'), pos_ + 1);
        if (c == 'x' && at(pos_ + 1) != '^') return follow(leaf(LeafKind::x, 0, 0), pos_ + 1);
        if (c == 'x' && isExponent(at(pos_ + 2))) {
            setExponent(at(pos_ + 2));
            return follow(leaf(LeafKind::powerOfX, 0, 0), pos_ + 3);
        }
        for (const Function& f : kFunctions) {
            if (f.name[0] != c) continue;
            int result = -1;
            if (f.hasPowerForm && powerForm(f, result)) return result;
            if (plainForm(f, result)) return result;
        }
        return -1;  // nothing readable here, the empty remainder included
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
            case Step::add: acc = operate<0>(leafValue(in->leaf, x), acc); break;
            case Step::subtract: acc = operate<1>(leafValue(in->leaf, x), acc); break;
            case Step::multiply: acc = operate<2>(leafValue(in->leaf, x), acc); break;
            case Step::divide: acc = operate<3>(leafValue(in->leaf, x), acc); break;
            case Step::push: stack[depth++] = acc; break;
            case Step::addPop: acc = operate<0>(acc, stack[--depth]); break;
            case Step::subtractPop: acc = operate<1>(acc, stack[--depth]); break;
            case Step::multiplyPop: acc = operate<2>(acc, stack[--depth]); break;
            case Step::dividePop: acc = operate<3>(acc, stack[--depth]); break;
            case Step::apply: acc = in->leaf.f(acc); break;
            case Step::end: return acc;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Error bounds. Beside every value the bounded forms carry e, a bound on |value - exact|, where
// exact is what the text means at the (exact) double point: x and the digits are exact (e 0);
// every operation adds its rounding to the errors of its operands as they propagate; every
// elementary function adds the library's own error (its accuracy in units in the last place
// times its value) and the change of the function over its argument's error interval (a bound
// on the derivative there times the argument's error). The value itself is computed by the
// same operations as run's, bit for bit.
//
// (error_bounds.h has the formulas and their derivation.)
//
// The bound is itself computed in double; its own rounding (a few units in its last place per
// step, some hundreds at most over a text) is covered by widening it by kBoundRounding at the
// end.

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A correctly rounded result r of +, -, *, / or sqrt lies within kHalfUlp |r| of the exact one
// in the normal range. A subnormal sum or difference is exact; a product or a quotient that
// underflows is off by less than kTiny.
constexpr double kHalfUlp = 0x1p-53;
constexpr double kTiny = 0x1p-1074;
constexpr double kBoundRounding = 1 + 0x1p-20;

// The accuracy of the library's functions in units in the last place, in kFunctions' order.
// Measured against 60 digits on 200,000 arguments each, glibc (x86-64) and musl (the browser
// build) stay within 0.8 for sin, cos, tan, exp, log, asin, acos and atan, and within 2.1 for
// sinh, cosh and tanh; msvcrt.dll (the Windows build's sin, cos, tan, sinh, cosh, tanh, asin,
// acos and atan, cmake/windows-maths.cmake) documents no figure. Twice the worst, rounded up,
// leaves room for all three: 4, and 8 for the hyperbolic ones. sec, cot and cosec add the
// rounding of their division to their divisor's error (4 ulps of the divisor make 4 of the
// quotient, to first order); sqrt is correctly rounded, abs exact.
constexpr double kLibraryUlps[] = {4, 4, 4, 4, 4, 5, 5, 5, 0.5, 8, 8, 8, 0, 4, 4, 4};
static_assert(std::size(kLibraryUlps) == std::size(kFunctions) &&
                  bounds::kFunctionCount == std::size(kFunctions) &&
                  kFunctions[bounds::kSqrt].name[1] == 'q' &&
                  kFunctions[bounds::kAtan].name[1] == 't',
              "one accuracy per function, in the same order");

// The library's own error for the value v of function F: ulps units in the last place of v,
// a unit being at most 2^-52 |v|, or 2^-1074 for a subnormal v.
template <int F>
inline double libraryError(double v) {
    constexpr double ulps = kLibraryUlps[F];
    return ulps * 0x1p-52 * std::fabs(v) + (ulps >= 1 ? ulps * kTiny : 0);
}

template <int F>
inline double propagated(double a, double ea, double v) {
    return bounds::propagated<F>(a, ea, v);
}

template <int Op>
inline double operationError(double t, double et, double a, double ea, double r) {
    return bounds::operationError<Op>(t, et, a, ea, r, kHalfUlp, kTiny);
}

// The bound as handed out: none for a value that is not finite (or an error that became NaN,
// as 0 times an unbounded error), and widened for its own rounding.
inline double finalError(double value, double error) {
    // (In this form a loop of them runs as a vector loop.)
    const double widened = error * kBoundRounding;
    const double finite = value - value;  // 0, or NaN for a value that is not finite
    return finite == 0 && widened == widened ? widened : kInfinity;
}

struct Bounded {
    double v;
    double e;
};

// base^exponent as mult forms it (1 * base is base itself), base having error eb.
inline Bounded boundedPower(double base, double eb, int exponent) {
    if (exponent <= 0) return {1, 0};
    Bounded z = {base, eb};
    for (int j = 1; j < exponent; ++j) {
        const double r = z.v * base;
        z = {r, operationError<2>(z.v, z.e, base, eb, r)};
    }
    return z;
}

using LibraryError = double (*)(double);
using Propagated = double (*)(double, double, double);

template <std::size_t... F>
constexpr auto libraryErrors(std::index_sequence<F...>) {
    return std::array<LibraryError, sizeof...(F)>{libraryError<static_cast<int>(F)>...};
}
template <std::size_t... F>
constexpr auto propagations(std::index_sequence<F...>) {
    return std::array<Propagated, sizeof...(F)>{propagated<static_cast<int>(F)>...};
}
constexpr auto kLibraryErrors = libraryErrors(std::make_index_sequence<std::size(kFunctions)>());
constexpr auto kPropagated = propagations(std::make_index_sequence<std::size(kFunctions)>());

inline Bounded boundedLeaf(const Leaf& leaf, double x) {
    switch (leaf.kind) {
        case LeafKind::functionOfX: {
            const double v = leaf.f(x);
            return {v, kLibraryErrors[static_cast<std::size_t>(leaf.function)](v)};
        }
        case LeafKind::x: return {x, 0};
        case LeafKind::constant: return {leaf.constant, 0};
        case LeafKind::powerOfX: return boundedPower(x, 0, leaf.exponent);
        case LeafKind::powerForm: {
            const double v = leaf.f(x);
            return boundedPower(v, kLibraryErrors[static_cast<std::size_t>(leaf.function)](v),
                                leaf.exponent);
        }
    }
    return {0, 0};
}

template <int Op>
inline Bounded boundedOperation(Bounded t, Bounded a) {
    const double r = operate<Op>(t.v, a.v);
    return {r, operationError<Op>(t.v, t.e, a.v, a.e, r)};
}

inline Bounded boundedApply(const Leaf& leaf, Bounded a) {
    const auto f = static_cast<std::size_t>(leaf.function);
    const double v = leaf.f(a.v);
    return {v, kLibraryErrors[f](v) + kPropagated[f](a.v, a.e, v)};
}

// run with a bound beside the value (the bound not yet widened by finalError).
Bounded runBounded(const Instruction* code, double x) {
    Bounded stack[kMaxCode];
    int depth = 0;
    Bounded acc = boundedLeaf(code->leaf, x);
    for (const Instruction* in = code + 1;; ++in) {
        switch (in->step) {
            case Step::load: acc = boundedLeaf(in->leaf, x); break;
            case Step::add: acc = boundedOperation<0>(boundedLeaf(in->leaf, x), acc); break;
            case Step::subtract: acc = boundedOperation<1>(boundedLeaf(in->leaf, x), acc); break;
            case Step::multiply: acc = boundedOperation<2>(boundedLeaf(in->leaf, x), acc); break;
            case Step::divide: acc = boundedOperation<3>(boundedLeaf(in->leaf, x), acc); break;
            case Step::push: stack[depth++] = acc; break;
            case Step::addPop: acc = boundedOperation<0>(acc, stack[--depth]); break;
            case Step::subtractPop: acc = boundedOperation<1>(acc, stack[--depth]); break;
            case Step::multiplyPop: acc = boundedOperation<2>(acc, stack[--depth]); break;
            case Step::dividePop: acc = boundedOperation<3>(acc, stack[--depth]); break;
            case Step::apply: acc = boundedApply(in->leaf, acc); break;
            case Step::end: return acc;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The block form. Every leaf computed from the point (F(x), x^e, F(x)^e) is first computed for
// the whole block into a column of its own; x is a column as it stands, and so is each
// constant (filled once, when the program is made). The steps then run over the block: the
// accumulator is a column itself (after a load) or a buffer of its own, a push keeps it aside
// without copying it, two operators in a row run as one pass, and the last step writes the
// result in place.

constexpr int kBlock = 256;
// The workspace of a block: computed leaves (a text has at most 15, "x^1+x^2+..."), and
// accumulators alive at once (the running one, those pushed, and a fresh one). Rare texts
// that need more run one point at a time.
constexpr int kMaxColumns = 8;
constexpr int kMaxBuffers = 6;
constexpr int kWorkspace = (kMaxColumns + kMaxBuffers) * kBlock;
// A text's constants: its digits, or the sentinel of a text that cannot be read.
constexpr int kMaxConstants = 10;
// Column numbers: 0 is x, then the computed leaves, then the constants.
constexpr int kFirstConstant = kMaxColumns + 1;
constexpr int kColumnSlots = kFirstConstant + kMaxConstants;

// The library gives sin and cos of one argument in one call with the same bits as the two
// calls only where that was checked: glibc, and the musl of the browser build. (mingw-w64's
// sincos differs from its sin and cos at infinities and NaNs.)
#if defined(__GLIBC__) || defined(__EMSCRIPTEN__)
#define PLOTGRAPH_SIN_COS_TOGETHER 1
#else
#define PLOTGRAPH_SIN_COS_TOGETHER 0  // and the library's sincos is not linked in
#endif
constexpr bool kSinCosTogether = PLOTGRAPH_SIN_COS_TOGETHER;

// A computed leaf.
struct Column {
    bool power;    // base to the power exponent; otherwise kFunctions[function] of x
    int function;  // a function column
    int base;      // a power column: the column raised
    int exponent;
    // sin(x) and cos(x) computed in one call: each names the other's column (the first of
    // the two makes the call); 0 for every other column.
    int partner;
};

//   load      acc = column term
//   combine   acc = term op acc
//   pair      acc = term2 op2 (term op acc): two combines in one pass
//   push      the accumulator kept aside
//   pop       acc = acc op popped
//   apply     acc = function(acc)
enum class BlockKind : std::uint8_t { load, combine, pair, push, pop, apply, end };

struct BlockStep {
    BlockKind kind;
    int op;         // combine, pair (its first operator), pop: the operator's place in "+-*/"
    int op2;        // pair: the second operator
    int term;       // load, combine, pair: a column number
    int term2;      // pair
    int function;   // apply: a row of kFunctions
    bool toResult;  // the last step that writes: it writes the result in place
};

struct BlockCode {
    int columnCount;  // column 0, x, included
    Column columns[kMaxColumns + 1];
    int constantCount;
    double constantValues[kMaxConstants];
    double constants[kMaxConstants][kBlock];  // a block of each value
    BlockStep steps[kMaxCode];
};

// out = term OP rest.
template <int Op>
void combine1(const double* term, const double* rest, double* out, int count) {
    for (int k = 0; k < count; ++k) out[k] = operate<Op>(term[k], rest[k]);
}

// out = term2 OP2 (term OP rest).
template <int Op, int Op2>
void combine2(const double* term, const double* term2, const double* rest, double* out, int count) {
    for (int k = 0; k < count; ++k) out[k] = operate<Op2>(term2[k], operate<Op>(term[k], rest[k]));
}

// The function of a row of kFunctions over a block (a direct call per point).
template <int F>
void applyFunction(const double* a, double* z, int count) {
    for (int k = 0; k < count; ++k) z[k] = kFunctions[F].apply(a[k]);
}

using Combine1 = void (*)(const double*, const double*, double*, int);
using Combine2 = void (*)(const double*, const double*, const double*, double*, int);
using FunctionLoop = void (*)(const double*, double*, int);

constexpr Combine1 kCombine1[] = {combine1<0>, combine1<1>, combine1<2>, combine1<3>};

template <int Op>
constexpr std::array<Combine2, 4> combine2Row() {
    return {combine2<Op, 0>, combine2<Op, 1>, combine2<Op, 2>, combine2<Op, 3>};
}
constexpr std::array<Combine2, 4> kCombine2[] = {combine2Row<0>(), combine2Row<1>(),
                                                 combine2Row<2>(), combine2Row<3>()};

template <std::size_t... F>
constexpr auto functionLoops(std::index_sequence<F...>) {
    return std::array<FunctionLoop, sizeof...(F)>{applyFunction<static_cast<int>(F)>...};
}
constexpr auto kFunctionLoops = functionLoops(std::make_index_sequence<std::size(kFunctions)>());

constexpr int kSin = 0;
constexpr int kCos = 1;
static_assert(kFunctions[kSin].name[1] == 'i' && kFunctions[kCos].name[1] == 'o', "sin, cos");

#if PLOTGRAPH_SIN_COS_TOGETHER
void sinAndCos(const double* a, double* s, double* c, int count) {
    for (int k = 0; k < count; ++k) sincos(a[k], &s[k], &c[k]);
}
#endif

// z = base^exponent as mult forms it: 1, then exponent multiplications by the base; 1 * base
// is the base itself, so the first pass multiplies base by base.
void power(const double* base, int exponent, double* z, int count) {
    if (exponent <= 1) {
        for (int k = 0; k < count; ++k) z[k] = exponent == 1 ? base[k] : 1;
        return;
    }
    for (int k = 0; k < count; ++k) z[k] = base[k] * base[k];
    for (int j = 2; j < exponent; ++j) {
        for (int k = 0; k < count; ++k) z[k] *= base[k];
    }
}

// Turns a program into its block form; false when the program does not fit the block
// workspace, whose points then run one at a time.
class BlockBuilder {
public:
    explicit BlockBuilder(BlockCode& b) : b_(b) {}

    bool build(const Instruction* code) {
        b_.columnCount = 1;
        b_.columns[0] = {false, 0, 0, 0, 0};
        b_.constantCount = 0;
        int depth = 0, deepest = 0, length = 0;
        for (const Instruction* in = code;; ++in) {
            BlockStep& out = b_.steps[length++];
            out = {BlockKind::end, 0, 0, 0, 0, 0, false};
            if (in->step == Step::end) break;
            if (in->step == Step::load) {
                out.kind = BlockKind::load;
                out.term = operand(in->leaf);
            } else if (in->step <= Step::divide) {
                out.kind = BlockKind::combine;
                out.op = static_cast<int>(in->step) - static_cast<int>(Step::add);
                out.term = operand(in->leaf);
            } else if (in->step == Step::push) {
                out.kind = BlockKind::push;
                deepest = std::max(deepest, ++depth);
            } else if (in->step <= Step::dividePop) {
                out.kind = BlockKind::pop;
                out.op = static_cast<int>(in->step) - static_cast<int>(Step::addPop);
                --depth;
            } else {
                out.kind = BlockKind::apply;
                out.function = in->leaf.function;
            }
        }
        if (b_.columnCount > kMaxColumns + 1 || b_.constantCount > kMaxConstants ||
            deepest + 2 > kMaxBuffers) {
            return false;
        }
        pairCombines(length);
        if (kSinCosTogether) pairSinAndCos();
        for (int c = 0; c < b_.constantCount; ++c) {
            std::fill_n(b_.constants[c], kBlock, b_.constantValues[c]);
        }
        return true;
    }

private:
    // Past the workspace the columns are only counted (build then refuses the block form).
    int storedColumns() const { return std::min(b_.columnCount, kMaxColumns + 1); }

    int functionColumn(int function) {
        for (int c = 1; c < storedColumns(); ++c) {
            const Column& col = b_.columns[c];
            if (!col.power && col.function == function) return c;
        }
        return add({false, function, 0, 0, 0});
    }

    int powerColumn(int base, int exponent) {
        for (int c = 1; c < storedColumns(); ++c) {
            const Column& col = b_.columns[c];
            if (col.power && col.base == base && col.exponent == exponent) return c;
        }
        return add({true, 0, base, exponent, 0});
    }

    int add(const Column& col) {
        if (b_.columnCount <= kMaxColumns) b_.columns[b_.columnCount] = col;
        return b_.columnCount++;
    }

    int constantColumn(double value) {
        for (int c = 0; c < b_.constantCount; ++c) {
            if (b_.constantValues[c] == value) return kFirstConstant + c;
        }
        if (b_.constantCount < kMaxConstants) b_.constantValues[b_.constantCount] = value;
        return kFirstConstant + b_.constantCount++;
    }

    int operand(const Leaf& leaf) {
        switch (leaf.kind) {
            case LeafKind::constant: return constantColumn(leaf.constant);
            case LeafKind::x: return 0;
            case LeafKind::functionOfX: return functionColumn(leaf.function);
            case LeafKind::powerOfX: return powerColumn(0, leaf.exponent);
            case LeafKind::powerForm:
                return powerColumn(functionColumn(leaf.function), leaf.exponent);
        }
        return 0;
    }

    // Two combines in a row become one pair; the last step that writes writes the result.
    void pairCombines(int length) {
        int kept = 0;
        for (int k = 0; k < length; ++k) {
            BlockStep s = b_.steps[k];
            if (s.kind == BlockKind::combine && b_.steps[k + 1].kind == BlockKind::combine) {
                s.kind = BlockKind::pair;
                s.op2 = b_.steps[k + 1].op;
                s.term2 = b_.steps[k + 1].term;
                ++k;
            }
            b_.steps[kept++] = s;
        }
        // Every program loads before it ends.
        BlockStep& last = b_.steps[kept - 2];
        last.toResult = last.kind != BlockKind::load;
    }

    void pairSinAndCos() {
        int sine = -1, cosine = -1;
        for (int c = 1; c < b_.columnCount; ++c) {
            if (b_.columns[c].power) continue;
            if (b_.columns[c].function == kSin) sine = c;
            if (b_.columns[c].function == kCos) cosine = c;
        }
        if (sine < 0 || cosine < 0) return;
        b_.columns[sine].partner = cosine;
        b_.columns[cosine].partner = sine;
    }

    BlockCode& b_;
};

// The accumulators of one block: each a block of values, either a column (read only) or a
// buffer of the workspace that it owns. Form says what a block is (PlainBlock, BoundedBlock).
template <class Form>
class Accumulators {
public:
    using Values = typename Form::Values;
    using Buffer = typename Form::Buffer;

    explicit Accumulators(Buffer buffers) {
        for (int k = 0; k < kMaxBuffers; ++k) free_[k] = Form::shifted(buffers, k * kBlock);
    }

    Values values() const { return acc_; }
    // Where a step writes the new accumulator: the accumulator's own buffer, in place.
    Buffer output() {
        if (!Form::held(own_)) own_ = free_[--freeCount_];
        return own_;
    }
    // The accumulator is now what a step wrote at out (its own buffer, or the result).
    void written(Buffer out) {
        if (!Form::same(out, own_)) {
            release(own_);
            own_ = {};
        }
        acc_ = Form::view(out);
    }
    // The accumulator becomes a column.
    void load(Values column) {
        release(own_);
        own_ = {};
        acc_ = column;
    }

    void push() {
        kept_[depth_++] = {acc_, own_};
        acc_ = {};
        own_ = {};
    }
    Values popped() const { return kept_[depth_ - 1].values; }
    // Where acc op popped goes: a buffer of either, in place.
    Buffer popOutput() {
        if (!Form::held(own_)) std::swap(own_, kept_[depth_ - 1].own);
        return output();
    }
    void dropPopped() { release(kept_[--depth_].own); }

private:
    struct Kept {
        Values values;
        Buffer own;
    };

    void release(Buffer buffer) {
        if (Form::held(buffer)) free_[freeCount_++] = buffer;
    }

    Buffer free_[kMaxBuffers];
    int freeCount_ = kMaxBuffers;
    Kept kept_[kMaxBuffers];
    int depth_ = 0;
    Values acc_ = {};
    Buffer own_ = {};
};

// The steps of a block form over the columns already computed; the accumulators' buffers
// start at buffers, and the last step that writes writes result.
template <class Form>
void runSteps(const BlockCode& b, const typename Form::Values* columns,
              typename Form::Buffer buffers, typename Form::Buffer result, int count) {
    Accumulators<Form> acc(buffers);
    for (const BlockStep* s = b.steps;; ++s) {
        typename Form::Buffer out = {};
        if (s->kind != BlockKind::load && s->kind != BlockKind::push && s->kind != BlockKind::end) {
            out = s->toResult ? result : s->kind == BlockKind::pop ? acc.popOutput() : acc.output();
        }
        switch (s->kind) {
            case BlockKind::load: acc.load(columns[s->term]); break;
            case BlockKind::combine:
                Form::combine(s->op, columns[s->term], acc.values(), out, count);
                acc.written(out);
                break;
            case BlockKind::pair:
                Form::pair(s->op, s->op2, columns[s->term], columns[s->term2], acc.values(), out,
                           count);
                acc.written(out);
                break;
            case BlockKind::push: acc.push(); break;
            case BlockKind::pop:
                Form::combine(s->op, acc.values(), acc.popped(), out, count);
                acc.dropPopped();
                acc.written(out);
                break;
            case BlockKind::apply:
                Form::apply(s->function, acc.values(), out, count);
                acc.written(out);
                break;
            case BlockKind::end: Form::finish(acc.values(), result, count); return;
        }
    }
}

// A block of values.
struct PlainBlock {
    using Values = const double*;
    using Buffer = double*;

    static Buffer shifted(Buffer b, int k) { return b + k; }
    static bool held(Buffer b) { return b != nullptr; }
    static bool same(Buffer a, Buffer b) { return a == b; }
    static Values view(Buffer b) { return b; }

    static void combine(int op, Values term, Values rest, Buffer out, int count) {
        kCombine1[op](term, rest, out, count);
    }
    static void pair(int op, int op2, Values term, Values term2, Values rest, Buffer out,
                     int count) {
        kCombine2[op][static_cast<std::size_t>(op2)](term, term2, rest, out, count);
    }
    static void apply(int function, Values a, Buffer out, int count) {
        kFunctionLoops[static_cast<std::size_t>(function)](a, out, count);
    }
    static void finish(Values acc, Buffer result, int count) {
        if (acc != result) {
            std::memmove(result, acc, sizeof(double) * static_cast<std::size_t>(count));
        }
    }
};

// x and the block's computed leaves, in the order they were made (a power after its base).
void computeColumns(const BlockCode& b, const double* x, double* work, const double** columns,
                    int count) {
    columns[0] = x;
    for (int c = 1; c < b.columnCount; ++c) {
        const Column& col = b.columns[c];
        double* z = work + (c - 1) * kBlock;
        columns[c] = z;
        if (col.power) {
            power(columns[col.base], col.exponent, z, count);
        } else if (col.partner == 0) {
            kFunctionLoops[static_cast<std::size_t>(col.function)](x, z, count);
        }
#if PLOTGRAPH_SIN_COS_TOGETHER
        else if (col.partner > c) {
            const int sine = col.function == kSin ? c : col.partner;
            const int cosine = col.function == kSin ? col.partner : c;
            sinAndCos(x, work + (sine - 1) * kBlock, work + (cosine - 1) * kBlock, count);
        }
#endif
    }
}

void runBlock(const BlockCode& b, const double* x, double* y, int count, double* work,
              const double** columns) {
    computeColumns(b, x, work, columns, count);
    runSteps<PlainBlock>(b, columns, work + kMaxColumns * kBlock, y, count);
}

// ---------------------------------------------------------------------------------------------
// The bounded block form: runBlock's columns and steps, each block of values beside a block of
// their errors. The values are computed by the same operations as runBlock's (and run's), and
// each error by the same expressions as runBounded's, in the same order, so that a block gives
// what one point gives, bit for bit.
//
// The workspace: runBlock's (columns, accumulators), then the errors of the columns and of the
// accumulators at the same places, a block of zeros (the errors of x and of the constants) and
// a block for powers in the making.
constexpr int kErrors = kWorkspace;
constexpr int kZeros = kErrors + kWorkspace;
constexpr int kPowerScratch = kZeros + kBlock;
constexpr int kBoundedWorkspace = kPowerScratch + kBlock;

// A block of values and their errors.
struct BoundedValues {
    const double* at;
    const double* error;
};

// Where a step writes: values and errors.
struct Output {
    double* at;
    double* error;
};

// The errors first, each loop reading what the step reads and writing one block (few enough
// pointers for the compiler's run-time overlap checks, so both run as vector loops); out may
// be the rest's own buffer, or x, which a term may read, so the values come last.

// out = term OP rest with its error; the values as combine1 computes them.
template <int Op>
void boundedCombine(BoundedValues term, BoundedValues rest, Output out, int count) {
    for (int k = 0; k < count; ++k) {
        const double t = term.at[k], a = rest.at[k];
        out.error[k] = operationError<Op>(t, term.error[k], a, rest.error[k], operate<Op>(t, a));
    }
    combine1<Op>(term.at, rest.at, out.at, count);
}

// out = term2 OP2 (term OP rest) with its error; the values as combine2 computes them.
template <int Op, int Op2>
void boundedCombine2(BoundedValues term, BoundedValues term2, BoundedValues rest, Output out,
                     int count) {
    for (int k = 0; k < count; ++k) {
        const double t = term.at[k], a = rest.at[k], t2 = term2.at[k];
        const double r = operate<Op>(t, a);
        const double er = operationError<Op>(t, term.error[k], a, rest.error[k], r);
        out.error[k] = operationError<Op2>(t2, term2.error[k], r, er, operate<Op2>(t2, r));
    }
    combine2<Op, Op2>(term.at, term2.at, rest.at, out.at, count);
}

// The function of a row of kFunctions over a block with its error.
template <int F>
void boundedFunction(BoundedValues a, Output out, int count) {
    for (int k = 0; k < count; ++k) {
        const double ak = a.at[k], eak = a.error[k];
        const double v = kFunctions[F].apply(ak);
        out.error[k] = libraryError<F>(v) + propagated<F>(ak, eak, v);
        out.at[k] = v;
    }
}

// The library's error of a column of F(x).
template <int F>
void libraryErrorColumn(const double* v, double* e, int count) {
    for (int k = 0; k < count; ++k) e[k] = libraryError<F>(v[k]);
}

using BoundedCombine = void (*)(BoundedValues, BoundedValues, Output, int);
using BoundedFunction = void (*)(BoundedValues, Output, int);
using ErrorColumn = void (*)(const double*, double*, int);

constexpr BoundedCombine kBoundedCombine[] = {boundedCombine<0>, boundedCombine<1>,
                                              boundedCombine<2>, boundedCombine<3>};

using BoundedCombine2 = void (*)(BoundedValues, BoundedValues, BoundedValues, Output, int);
template <int Op>
constexpr std::array<BoundedCombine2, 4> boundedCombine2Row() {
    return {boundedCombine2<Op, 0>, boundedCombine2<Op, 1>, boundedCombine2<Op, 2>,
            boundedCombine2<Op, 3>};
}
constexpr std::array<BoundedCombine2, 4> kBoundedCombine2[] = {
    boundedCombine2Row<0>(), boundedCombine2Row<1>(), boundedCombine2Row<2>(),
    boundedCombine2Row<3>()};

template <std::size_t... F>
constexpr auto boundedFunctions(std::index_sequence<F...>) {
    return std::array<BoundedFunction, sizeof...(F)>{boundedFunction<static_cast<int>(F)>...};
}
template <std::size_t... F>
constexpr auto errorColumns(std::index_sequence<F...>) {
    return std::array<ErrorColumn, sizeof...(F)>{libraryErrorColumn<static_cast<int>(F)>...};
}
constexpr auto kBoundedFunctions =
    boundedFunctions(std::make_index_sequence<std::size(kFunctions)>());
constexpr auto kErrorColumns = errorColumns(std::make_index_sequence<std::size(kFunctions)>());

// A block of values with their errors.
struct BoundedBlock {
    using Values = BoundedValues;
    using Buffer = Output;

    static Buffer shifted(Buffer b, int k) { return {b.at + k, b.error + k}; }
    static bool held(Buffer b) { return b.at != nullptr; }
    static bool same(Buffer a, Buffer b) { return a.at == b.at; }
    static Values view(Buffer b) { return {b.at, b.error}; }

    static void combine(int op, Values term, Values rest, Buffer out, int count) {
        kBoundedCombine[op](term, rest, out, count);
    }
    static void pair(int op, int op2, Values term, Values term2, Values rest, Buffer out,
                     int count) {
        kBoundedCombine2[op][static_cast<std::size_t>(op2)](term, term2, rest, out, count);
    }
    static void apply(int function, Values a, Buffer out, int count) {
        kBoundedFunctions[static_cast<std::size_t>(function)](a, out, count);
    }
    static void finish(Values acc, Buffer result, int count) {
        const auto size = sizeof(double) * static_cast<std::size_t>(count);
        if (acc.at != result.at) std::memmove(result.at, acc.at, size);
        if (acc.error != result.error) std::memcpy(result.error, acc.error, size);
        for (int k = 0; k < count; ++k) result.error[k] = finalError(result.at[k], result.error[k]);
    }
};

// The errors of base^exponent as boundedPower forms them, z a block for the powers on the way.
void powerErrors(const double* __restrict base, const double* __restrict eb, int exponent,
                 double* __restrict z, double* __restrict ez, int count) {
    if (exponent <= 0) {
        std::fill_n(ez, count, 0.0);
        return;
    }
    std::copy_n(base, count, z);
    std::copy_n(eb, count, ez);
    for (int j = 1; j < exponent; ++j) {
        for (int k = 0; k < count; ++k) {
            const double r = z[k] * base[k];
            ez[k] = operationError<2>(z[k], ez[k], base[k], eb[k], r);
            z[k] = r;
        }
    }
}

// runBlock's columns with their errors.
void computeBoundedColumns(const BlockCode& b, const double* x, double* work,
                           BoundedValues* columns, int count) {
    const double* values[kMaxColumns + 1];
    computeColumns(b, x, work, values, count);
    columns[0] = {values[0], work + kZeros};
    for (int c = 1; c < b.columnCount; ++c) {
        const Column& col = b.columns[c];
        double* e = work + kErrors + (c - 1) * kBlock;
        columns[c] = {values[c], e};
        if (col.power) {
            powerErrors(columns[col.base].at, columns[col.base].error, col.exponent,
                        work + kPowerScratch, e, count);
        } else {
            kErrorColumns[static_cast<std::size_t>(col.function)](columns[c].at, e, count);
        }
    }
}

void runBoundedBlock(const BlockCode& b, const double* x, double* y, double* error, int count,
                     double* work, BoundedValues* columns) {
    computeBoundedColumns(b, x, work, columns, count);
    const Output buffers = {work + kMaxColumns * kBlock, work + kErrors + kMaxColumns * kBlock};
    runSteps<BoundedBlock>(b, columns, buffers, {y, error}, count);
}

std::uint64_t wordAt(const char* text, int k) {
    std::uint64_t w;
    std::memcpy(&w, text + k, sizeof w);
    return w;
}

// Whether two fun-sized arrays hold the same bytes: eight words (the last two overlap), with
// no branch per word.
bool sameText(const char* a, const char* b) {
    static_assert(kFunSize == 60, "eight words cover the array");
    const std::uint64_t diff = (wordAt(a, 0) ^ wordAt(b, 0)) | (wordAt(a, 8) ^ wordAt(b, 8)) |
                               (wordAt(a, 16) ^ wordAt(b, 16)) | (wordAt(a, 24) ^ wordAt(b, 24)) |
                               (wordAt(a, 32) ^ wordAt(b, 32)) | (wordAt(a, 40) ^ wordAt(b, 40)) |
                               (wordAt(a, 48) ^ wordAt(b, 48)) | (wordAt(a, 52) ^ wordAt(b, 52));
    return diff == 0;
}

// Compiles the text now in p.text.
void compile(Program& p) { Compiler(p).compile(); }

// valf's program: fun starts out all zeros, the empty text, which cannot be read.
Program valfProgram = {{}, true, false, 0, {kLoadSentinel, kEnd}};

// Only when the text changed: kept out of valf, whose every other call is short.
[[gnu::noinline, gnu::cold]] void recompileValf() {
    std::memcpy(valfProgram.text, fun, sizeof fun);
    compile(valfProgram);
}

}  // namespace

double valf(double& x) {
    if (!sameText(valfProgram.text, fun)) recompileValf();
    if (valfProgram.writesN) n = valfProgram.lastN;
    i = 0;
    valfLastFailed = valfProgram.failed;
    return run(valfProgram.code, x);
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

struct FunctionProgram::Code {
    Program program;
    bool blocks;  // the block form is used; otherwise every point runs on its own
    BlockCode block;
};

FunctionProgram::FunctionProgram() : code_(new Code) {
    Program& p = code_->program;
    std::memcpy(p.text, fun, sizeof fun);
    compile(p);
    code_->blocks = BlockBuilder(code_->block).build(p.code);
}

FunctionProgram::~FunctionProgram() = default;
FunctionProgram::FunctionProgram(FunctionProgram&&) noexcept = default;
FunctionProgram& FunctionProgram::operator=(FunctionProgram&&) noexcept = default;

bool FunctionProgram::failed() const { return code_->program.failed; }

double FunctionProgram::value(double x) const { return run(code_->program.code, x); }

void FunctionProgram::values(const double* x, double* y, std::size_t count) const {
    if (!code_->blocks) {
        for (std::size_t k = 0; k < count; ++k) y[k] = value(x[k]);
        return;
    }
    const BlockCode& b = code_->block;
    alignas(16) double work[kWorkspace];
    const double* columns[kColumnSlots];
    for (int c = 0; c < b.constantCount; ++c) columns[kFirstConstant + c] = b.constants[c];
    for (std::size_t start = 0; start < count; start += kBlock) {
        const int size = static_cast<int>(std::min<std::size_t>(kBlock, count - start));
        runBlock(b, x + start, y + start, size, work, columns);
    }
}

double FunctionProgram::value(double x, double& error) const {
    const Bounded b = runBounded(code_->program.code, x);
    error = finalError(b.v, b.e);
    return b.v;
}

void FunctionProgram::values(const double* x, double* y, double* error, std::size_t count) const {
    if (!code_->blocks) {
        for (std::size_t k = 0; k < count; ++k) y[k] = value(x[k], error[k]);
        return;
    }
    const BlockCode& b = code_->block;
    alignas(16) double work[kBoundedWorkspace];
    std::fill_n(work + kZeros, kBlock, 0.0);
    BoundedValues columns[kColumnSlots];
    for (int c = 0; c < b.constantCount; ++c) {
        columns[kFirstConstant + c] = {b.constants[c], work + kZeros};
    }
    for (std::size_t start = 0; start < count; start += kBlock) {
        const int size = static_cast<int>(std::min<std::size_t>(kBlock, count - start));
        runBoundedBlock(b, x + start, y + start, error + start, size, work, columns);
    }
}

static_assert(static_cast<int>(Step::apply) == static_cast<int>(FunctionProgram::StepKind::apply) &&
                  static_cast<int>(Step::dividePop) ==
                      static_cast<int>(FunctionProgram::StepKind::dividePop),
              "the steps in the same order");
static_assert(static_cast<int>(LeafKind::functionOfX) ==
                      static_cast<int>(FunctionProgram::TermKind::functionOfX) &&
                  static_cast<int>(LeafKind::powerForm) ==
                      static_cast<int>(FunctionProgram::TermKind::powerForm),
              "the terms in the same order");
static_assert(static_cast<std::size_t>(FunctionProgram::Elementary::atan) + 1 ==
                      std::size(kFunctions) &&
                  kFunctions[static_cast<int>(FunctionProgram::Elementary::sqrt)].name[1] == 'q' &&
                  kFunctions[static_cast<int>(FunctionProgram::Elementary::cosec)].name[3] == 'e',
              "the functions in the same order");

std::vector<FunctionProgram::Step> FunctionProgram::steps() const {
    const Program& p = code_->program;
    std::vector<Step> out;
    if (p.failed) return out;
    for (const Instruction* in = p.code; in->step != ::Step::end; ++in) {
        Step s{};
        s.kind = static_cast<StepKind>(in->step);
        s.term = static_cast<TermKind>(in->leaf.kind);
        s.function = static_cast<Elementary>(in->leaf.function);
        s.exponent = in->leaf.exponent;
        s.constant = in->leaf.constant;
        out.push_back(s);
    }
    return out;
}
