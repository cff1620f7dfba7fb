// The function language: the value at a point of the text the user typed.
#pragma once

#include <cstddef>
#include <memory>

// The function text as typed: at most 59 characters and the terminator.
extern char fun[60];

// Value of the text in fun at x, or the sentinel -1000 when the text cannot be read (valfFailed
// then says so). x is only read. Every call evaluates the text as fun holds it then, from its
// first character (a changed text is seen at once; the reading is cached while fun is
// unchanged).
double valf(double& x);
// Whether the last call of valf met text it could not read. Its value was then the sentinel;
// a true value of -1000 is no failure. (Inline: the integrator asks a million times.)
extern bool valfLastFailed;  // written by valf only
inline bool valfFailed() { return valfLastFailed; }
// Classification of a computed value A: 2 when the computation that gave A failed (failed is
// true and A is the sentinel -1000), otherwise 1 for NaN or an infinity, 0 for a usable value.
// The caller passes the failure flag of what gave A, read right after it: valfFailed() for
// a value of valf, derivativeFailed() for one of derivative.
int checkvalue(double A, bool failed);
// x to the power pow by repeated multiplication; 1 for pow <= 0.
double mult(double x, int pow);

constexpr double kSentinel = -1000.0;

// The text in fun compiled once, for many points and for several threads at once. Every value
// is the same double, bit for bit (NaN payloads included), as valf gives at that point; the
// failure is the text's, the same for every point, as valfFailed() says after valf. Nothing
// here reads or writes the globals (fun is read by the constructor only), so any number of
// threads may evaluate one program at the same time.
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
    // The value at x, and in error a bound on |value - f(x)|. (stub)
    double value(double x, double& error) const;
    void values(const double* x, double* y, double* error, std::size_t count) const;

    struct Code;

private:
    std::unique_ptr<Code> code_;
};
