// What the numerical routines share: the function they evaluate, and a value or the reason
// there is none. They write nothing and show nothing; the dialogue reports a failure.
#pragma once

// Why a routine gives no value.
enum class Failure {
    none,
    unreadable,  // the function text cannot be read
    point,       // the function cannot be differentiated (or evaluated) at the point
    domain,      // a sample, or the sum of the samples, is not a finite number
};

// A value, or the failure that left none (value is then meaningless).
struct Result {
    double value = 0;
    Failure failure = Failure::none;

    bool ok() const { return failure == Failure::none; }
};

// A function of x as the numerics evaluate it. Calls with the same x give the same value, so
// samples may be evaluated in any order, or again.
class FunctionOfX {
public:
    // The value at x; unreadable is set when the function's text cannot be read, the value
    // being the evaluator's sentinel then.
    virtual double at(double x, bool& unreadable) const = 0;

protected:
    ~FunctionOfX() = default;
};

// The function the user typed: the text in fun, through valf.
class TypedFunction final : public FunctionOfX {
public:
    double at(double x, bool& unreadable) const override;
};

// The failure a value of f stands for: unreadable text, notFinite for a NaN or an infinity,
// none for a usable value.
Failure classify(double value, bool unreadable, Failure notFinite);

// The value of f at x with its classification: a sample that is not finite is notFinite.
Result sampleAt(const FunctionOfX& f, double x, Failure notFinite);
