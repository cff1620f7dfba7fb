// The typed function, the classification of its values, and their sums.
#include "numerics.h"

#include <cmath>

#include "evaluator.h"

double TypedFunction::at(double x, bool& unreadable) const {
    unreadable = program_.failed();
    return program_.value(x);
}

Failure classify(double value, bool unreadable, Failure notFinite) {
    switch (checkvalue(value, unreadable)) {
        case 0: return Failure::none;
        case 1: return notFinite;
        default: return Failure::unreadable;
    }
}

Result sampleAt(const FunctionOfX& f, double x, Failure notFinite) {
    bool unreadable = false;
    const double v = f.at(x, unreadable);
    return {v, classify(v, unreadable, notFinite)};
}

Result finiteSum(double sum) {
    if (!std::isfinite(sum)) return {sum, Failure::domain};
    return {sum, Failure::none};
}
