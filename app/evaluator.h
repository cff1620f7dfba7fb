// The function language: the value at a point of the text the user typed.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// The function text as typed: at most 59 characters and the terminator.
extern char fun[60];

// Value of the text in fun at x, or the sentinel -1000 when the text cannot be read (valfFailed
// then says so). x is only read. Every call evaluates the text as fun holds it then, from its
// first character: it runs FunctionProgram's program of that text, compiled again whenever fun
// has changed since the last call. Not for threads: it keeps that program, and it writes i, n
// and the failure flag.
double valf(double& x);
// Whether the last call of valf met text it could not read. Its value was then the sentinel;
// a true value of -1000 is no failure.
extern bool valfLastFailed;  // written by valf only
inline bool valfFailed() { return valfLastFailed; }
// Classification of a computed value A: 2 when the computation that gave A failed (failed is
// true and A is the sentinel -1000), otherwise 1 for NaN or an infinity, 0 for a usable value.
// The caller passes the failure flag of what gave A, read right after it: valfFailed() for
// a value of valf, failed() for one of a FunctionProgram.
int checkvalue(double A, bool failed);
// x to the power pow by repeated multiplication; 1 for pow <= 0.
double mult(double x, int pow);

constexpr double kSentinel = -1000.0;

// The text in fun compiled once, for many points and for several threads at once. A point and
// a block give the same value, bit for bit, wherever it is a number (a NaN may differ in its
// bits); the failure is the text's, the same for every point. Nothing here reads or writes the
// globals (fun is read by the constructor only), so any number of threads may evaluate one
// program at the same time.
class FunctionProgram {
public:
    // Compiles the text now in fun.
    FunctionProgram();
    ~FunctionProgram();
    FunctionProgram(FunctionProgram&&) noexcept;
    FunctionProgram& operator=(FunctionProgram&&) noexcept;

    // Whether the text cannot be read: every value is then the sentinel.
    bool failed() const;
    // The value at x.
    double value(double x) const;
    // y[k] = value(x[k]) for k < count. Runs each step of the program over a block of points
    // at once, so its cost per point is far below value's. y may be x itself; no other
    // overlap is allowed.
    void values(const double* x, double* y, std::size_t count) const;

    // The value at x, and in error a bound on |value - f(x)|, f the exact function of the text at
    // the double x: the rounding of every operation, and for every elementary function the C
    // library's accuracy times its value plus a bound on its derivative over the argument's
    // error interval times that error. +infinity when no bound can be given (an argument error
    // too large beside the function's scale there, a non-finite value). 0 for exact values.
    double value(double x, double& error) const;
    // Both at once over a block: y[k] as value(x[k], error) gives it, and error[k] bit for bit
    // the same bound. y may be x itself; error overlaps neither.
    void values(const double* x, double* y, double* error, std::size_t count) const;

    // The program as the steps of an accumulator machine, for evaluators in other number types
    // (precise_value.h). It works from the right: the rest of the text is computed first, and
    // a term then combines with it.
    //   load        acc = term
    //   add ...     acc = term op acc (subtract: term - acc, divide: term / acc)
    //   push        acc kept aside (the rest, while a term's argument is computed)
    //   addPop ...  acc = acc op kept, the last kept (acc is the term)
    //   apply       acc = function(acc)
    // A term: a digit, x, x^exponent, function(x) or function(x)^exponent, a power being
    // computed as mult computes it. The functions in the language's order; sec, cot and cosec
    // are 1 / cos, 1 / tan and 1 / sin of the argument.
    // clang-format off
    enum class Elementary : unsigned char {
        sin, cos, tan, log, exp, sec, cot, cosec, sqrt, sinh, cosh, tanh, abs, asin, acos, atan
    };
    enum class StepKind : unsigned char {
        load, add, subtract, multiply, divide, push, addPop, subtractPop, multiplyPop, dividePop,
        apply
    };
    // clang-format on
    enum class TermKind : unsigned char { constant, x, powerOfX, powerForm, functionOfX };
    struct Step {
        StepKind kind;
        TermKind term;        // load, add ... divide
        Elementary function;  // apply, powerForm, functionOfX
        int exponent;         // powerOfX, powerForm
        double constant;      // constant
    };
    // The steps, in order; empty when the text cannot be read (failed()).
    std::vector<Step> steps() const;

    struct Code;

private:
    std::unique_ptr<Code> code_;
};
