// The typed function, the classification of its values, and their sums.
#include "numerics.h"

#include <cmath>

#include "evaluator.h"
#include "precise_value.h"

namespace {

constexpr double kInfinity = HUGE_VAL;

}  // namespace

double TypedFunction::at(double x, bool& unreadable) const {
    unreadable = program_.failed();
    return program_.value(x);
}

double TypedFunction::at(double x, bool& unreadable, double& error) const {
    unreadable = program_.failed();
    const double v = program_.value(x, error);
    if (std::isfinite(v) || unreadable) return v;
    const Sample s = sampleBeyondDoubles(*this, x, v);
    error = s.error;
    return s.value;
}

Sample sampleBeyondDoubles(const TypedFunction& f, double x, double value) {
    const Bounded<Wide> wide = preciseValue<Wide>(f.program(), x);
    if (!isfinite(wide.value) || !isfinite(wide.error)) return {value, kInfinity};
    const double rounded = static_cast<double>(wide.value);
    if (!std::isfinite(rounded)) return {std::copysign(kInfinity, rounded), 1};
    // The wider value's bound, and its rounding to a double.
    const double error =
        static_cast<double>(wide.error) * (1 + 0x1p-40) + std::fabs(rounded) * 0x1p-53;
    return {rounded, error};
}

Sample sampleInWide(const TypedFunction& f, double x, double value, double error) {
    const Bounded<Wide> wide = preciseValue<Wide>(f.program(), x);
    if (!isfinite(wide.value) || !isfinite(wide.error)) return {value, error};
    const double high = static_cast<double>(wide.value);
    if (!std::isfinite(high)) return {value, error};
    const double low = static_cast<double>(wide.value - high);
    // The wider value's bound, and what rounding the rest to a double left.
    const double bound = static_cast<double>(wide.error) * (1 + 0x1p-40) + std::fabs(low) * 0x1p-52;
    if (!(bound < error)) return {value, error};
    return {high, bound, low};
}

void prepareSampleInWide() { prepareWiderPrecision(); }

Failure classify(double value, bool unreadable, Failure notFinite) {
    switch (checkvalue(value, unreadable)) {
        case 0: return Failure::none;
        case 1: return notFinite;
        default: return Failure::unreadable;
    }
}

Result sampleAt(const FunctionOfX& f, double x, Failure notFinite) {
    bool unreadable = false;
    double error = 0;
    const double v = f.at(x, unreadable, error);
    Failure failure = classify(v, unreadable, notFinite);
    // A value beyond the largest double is no failure of the point or the domain.
    if (failure == notFinite && std::isfinite(error)) failure = Failure::tooLarge;
    return {v, failure, error};
}
