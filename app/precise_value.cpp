// The typed function evaluated again in Boost.Multiprecision's binary floating point numbers,
// with an error bound carried as in evaluator.cpp (error_bounds.h has the shared formulas).
//
// Boost's accuracy. Its arithmetic is correctly rounded; we take one unit in the last place
// (epsilon |r|, twice the half unit of a correct rounding). Its elementary functions promise no
// bound, so we take a generous one, kFunctionUlps units of the last place of the value, from
// how they are computed (boost/multiprecision/detail/functions): exp raises a series to the
// 2048th power, sin and cos apply the triple-angle formula nine times, asin and atan refine by
// Newton's method on sin and cos. The functions that reduce their argument by a multiple of a
// constant held to Real's precision (sin, cos, tan and their reciprocals by pi; exp, sinh,
// cosh, tanh by log 2) are also off by as much as the argument being off by kFunctionUlps of
// its own last place, which is added to the argument's error. log and acos also lose to
// cancellation near 1, where they are near 0: kFunctionUlps units of the last place of 1 (of
// pi/2 for acos). Beyond 1 / epsilon, Boost's sin and cos give 0 and 1: the argument's error
// then makes the bound say so.
#include "precise_value.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <vector>

#include "error_bounds.h"

namespace {

using Elementary = FunctionProgram::Elementary;
using FunctionStep = FunctionProgram::Step;
using StepKind = FunctionProgram::StepKind;
using TermKind = FunctionProgram::TermKind;

constexpr double kFunctionUlps = 0x1p20;

template <class Real>
struct Precision {
    Real ulp = std::numeric_limits<Real>::epsilon();  // a unit in the last place of 1
    Real tiny = (std::numeric_limits<Real>::min)();   // below that, results are 0
    Real functionUlps = ulp * Real(kFunctionUlps);
    Real infinity = std::numeric_limits<Real>::infinity();
};

template <class Real>
struct Value {
    Real v;
    Real e;
};

template <class Real>
bool isNaN(const Real& r) {
    return r != r;
}

template <class Real>
Real callFunction(Elementary f, const Real& a) {
    using namespace boost::multiprecision;
    switch (f) {
        case Elementary::sin: return sin(a);
        case Elementary::cos: return cos(a);
        case Elementary::tan: return tan(a);
        case Elementary::log: return log(a);
        case Elementary::exp: return exp(a);
        case Elementary::sec: return Real(1) / cos(a);
        case Elementary::cot: return Real(1) / tan(a);
        case Elementary::cosec: return Real(1) / sin(a);
        case Elementary::sqrt: return sqrt(a);
        case Elementary::sinh: return sinh(a);
        case Elementary::cosh: return cosh(a);
        case Elementary::tanh: return tanh(a);
        case Elementary::abs: return abs(a);
        case Elementary::asin: return asin(a);
        case Elementary::acos: return acos(a);
        case Elementary::atan: return atan(a);
    }
    return a;
}

// F(a) in Real with its domain as in double: a NaN outside it (log and sqrt of a negative,
// asin and acos beyond 1), -infinity for log 0, infinities for reciprocals of 0. Boost already
// answers so (checked by the tests); the guard keeps a future Boost's exception out.
template <class Real>
Real guardedFunction(Elementary f, const Real& a) {
    if (isNaN(a)) return a;
    const bool finite = boost::multiprecision::isfinite(a);
    switch (f) {
        case Elementary::log:
            if (a < 0) return std::numeric_limits<Real>::quiet_NaN();
            if (a == 0) return -std::numeric_limits<Real>::infinity();
            break;
        case Elementary::sqrt:
            if (a < 0) return std::numeric_limits<Real>::quiet_NaN();
            break;
        case Elementary::asin:
        case Elementary::acos:
            if (a < -1 || a > 1) return std::numeric_limits<Real>::quiet_NaN();
            break;
        case Elementary::sin:
        case Elementary::cos:
        case Elementary::tan:
        case Elementary::sec:
        case Elementary::cot:
        case Elementary::cosec:
            if (!finite) return std::numeric_limits<Real>::quiet_NaN();
            break;
        default: break;
    }
    return callFunction(f, a);
}

template <class Real>
Real propagated(Elementary f, const Real& a, const Real& ea, const Real& v) {
    switch (f) {
        case Elementary::sin: return bounds::propagated<bounds::kSin>(a, ea, v);
        case Elementary::cos: return bounds::propagated<bounds::kCos>(a, ea, v);
        case Elementary::tan: return bounds::propagated<bounds::kTan>(a, ea, v);
        case Elementary::log: return bounds::propagated<bounds::kLog>(a, ea, v);
        case Elementary::exp: return bounds::propagated<bounds::kExp>(a, ea, v);
        case Elementary::sec: return bounds::propagated<bounds::kSec>(a, ea, v);
        case Elementary::cot: return bounds::propagated<bounds::kCot>(a, ea, v);
        case Elementary::cosec: return bounds::propagated<bounds::kCosec>(a, ea, v);
        case Elementary::sqrt: return bounds::propagated<bounds::kSqrt>(a, ea, v);
        case Elementary::sinh: return bounds::propagated<bounds::kSinh>(a, ea, v);
        case Elementary::cosh: return bounds::propagated<bounds::kCosh>(a, ea, v);
        case Elementary::tanh: return bounds::propagated<bounds::kTanh>(a, ea, v);
        case Elementary::abs: return bounds::propagated<bounds::kAbs>(a, ea, v);
        case Elementary::asin: return bounds::propagated<bounds::kAsin>(a, ea, v);
        case Elementary::acos: return bounds::propagated<bounds::kAcos>(a, ea, v);
        case Elementary::atan: return bounds::propagated<bounds::kAtan>(a, ea, v);
    }
    return std::numeric_limits<Real>::infinity();
}

// Whether Boost reduces the function's argument by a multiple of pi or of log 2.
bool reducesArgument(Elementary f) {
    switch (f) {
        case Elementary::log:
        case Elementary::sqrt:
        case Elementary::abs:
        case Elementary::asin:
        case Elementary::acos:
        case Elementary::atan: return false;
        default: return true;
    }
}

template <class Real>
class Evaluation {
public:
    explicit Evaluation(const Real& x) : x_(x) {}

    Value<Real> run(const std::vector<FunctionStep>& steps) {
        std::vector<Value<Real>> kept;
        Value<Real> acc = term(steps[0]);
        for (std::size_t k = 1; k < steps.size(); ++k) {
            const FunctionStep& s = steps[k];
            switch (s.kind) {
                case StepKind::load: acc = term(s); break;
                case StepKind::add: acc = operation<0>(term(s), acc); break;
                case StepKind::subtract: acc = operation<1>(term(s), acc); break;
                case StepKind::multiply: acc = operation<2>(term(s), acc); break;
                case StepKind::divide: acc = operation<3>(term(s), acc); break;
                case StepKind::push: kept.push_back(acc); break;
                case StepKind::addPop: acc = operation<0>(acc, pop(kept)); break;
                case StepKind::subtractPop: acc = operation<1>(acc, pop(kept)); break;
                case StepKind::multiplyPop: acc = operation<2>(acc, pop(kept)); break;
                case StepKind::dividePop: acc = operation<3>(acc, pop(kept)); break;
                case StepKind::apply: acc = apply(s.function, acc); break;
            }
        }
        return acc;
    }

private:
    static Value<Real> pop(std::vector<Value<Real>>& kept) {
        const Value<Real> top = kept.back();
        kept.pop_back();
        return top;
    }

    Value<Real> term(const FunctionStep& s) {
        switch (s.term) {
            case TermKind::constant: return {Real(s.constant), Real(0)};
            case TermKind::x: return {x_, Real(0)};
            case TermKind::powerOfX: return power({x_, Real(0)}, s.exponent);
            case TermKind::powerForm: return power(apply(s.function, {x_, Real(0)}), s.exponent);
            case TermKind::functionOfX: return apply(s.function, {x_, Real(0)});
        }
        return {Real(0), p_.infinity};
    }

    // As mult: 1, then exponent multiplications by the base (the first one exact).
    Value<Real> power(const Value<Real>& base, int exponent) {
        if (exponent <= 0) return {Real(1), Real(0)};
        Value<Real> z = base;
        for (int j = 1; j < exponent; ++j) z = operation<2>(z, base);
        return z;
    }

    template <int Op>
    Value<Real> operation(const Value<Real>& t, const Value<Real>& a) {
        Real r;
        switch (Op) {
            case 0: r = t.v + a.v; break;
            case 1: r = t.v - a.v; break;
            case 2: r = t.v * a.v; break;
            default: r = t.v / a.v; break;
        }
        return {r, bounds::operationError<Op>(t.v, t.e, a.v, a.e, r, p_.ulp, p_.tiny)};
    }

    Value<Real> apply(Elementary f, const Value<Real>& a) {
        using boost::multiprecision::abs;
        const Real v = guardedFunction(f, a.v);
        Real ea = a.e;
        if (reducesArgument(f)) ea += p_.functionUlps * abs(a.v);
        Real own = p_.functionUlps * abs(v) + p_.tiny;
        if (f == Elementary::log) own += p_.functionUlps;
        if (f == Elementary::acos) own += 2 * p_.functionUlps;
        if (f == Elementary::sqrt) own = p_.ulp * abs(v);
        if (f == Elementary::abs) own = 0;
        return {v, own + propagated(f, a.v, ea, v)};
    }

    Real x_;
    Precision<Real> p_;
};

}  // namespace

template <class Real>
Bounded<Real> preciseValue(const FunctionProgram& f, double x) {
    if (x != x && !f.failed()) {
        return {std::numeric_limits<Real>::quiet_NaN(), std::numeric_limits<Real>::infinity()};
    }
    return preciseValueAt(f, Real(x));
}

template <class Real>
Bounded<Real> preciseValueAt(const FunctionProgram& f, const Real& x) {
    const Real infinity = std::numeric_limits<Real>::infinity();
    if (f.failed()) return {Real(kSentinel), Real(0)};
    if (isNaN(x)) return {std::numeric_limits<Real>::quiet_NaN(), infinity};
    const std::vector<FunctionProgram::Step> steps = f.steps();
    if (steps.empty()) return {std::numeric_limits<Real>::quiet_NaN(), infinity};
    try {
        const Value<Real> r = Evaluation<Real>(x).run(steps);
        if (!boost::multiprecision::isfinite(r.v) || isNaN(r.e)) return {r.v, infinity};
        // The bound's own rounding: a unit of its last place per step at most.
        return {r.v, r.e * (1 + Real(0x1p-20))};
    } catch (const std::exception&) {
        return {std::numeric_limits<Real>::quiet_NaN(), infinity};
    }
}

template Bounded<Wide> preciseValue<Wide>(const FunctionProgram& f, double x);
template Bounded<Wider> preciseValue<Wider>(const FunctionProgram& f, double x);
template Bounded<Wide> preciseValueAt<Wide>(const FunctionProgram& f, const Wide& x);
template Bounded<Wider> preciseValueAt<Wider>(const FunctionProgram& f, const Wider& x);

namespace {

template <class Real>
void touchWhatBoostKeeps() {
    using limits = std::numeric_limits<Real>;
    const Real kept[] = {limits::epsilon(),  (limits::min)(),     (limits::max)(),
                         limits::infinity(), limits::quiet_NaN(), limits::round_error()};
    (void)kept;
    for (int f = 0; f <= static_cast<int>(Elementary::atan); ++f) {
        for (const double a : {-3.0, 0.5, 40.0})
            guardedFunction(static_cast<Elementary>(f), Real(a));
    }
}

}  // namespace

void prepareWiderPrecision() {
    static std::once_flag once;
    std::call_once(once, [] {
        touchWhatBoostKeeps<Wide>();
        touchWhatBoostKeeps<Wider>();
    });
}

namespace {

// A number rounded up to double.
template <class Real>
double roundedUp(const Real& r) {
    double d = static_cast<double>(r);
    if (Real(d) < r) d = std::nextafter(d, std::numeric_limits<double>::infinity());
    return d;
}

// The value rounded to double, the rounding added to the bound.
template <class Real>
Known toDouble(const Bounded<Real>& b) {
    const double infinity = std::numeric_limits<double>::infinity();
    const double value = static_cast<double>(b.value);
    if (!std::isfinite(value) || !boost::multiprecision::isfinite(b.error)) {
        return {value, infinity};
    }
    return {value, roundedUp(Real(b.error + boost::multiprecision::abs(b.value - Real(value))))};
}

}  // namespace

bool digitsKnown(double value, double error, int digits) {
    if (error == 0) return std::isfinite(value);
    if (!std::isfinite(value) || !(error < std::numeric_limits<double>::infinity())) return false;
    digits = digits < 1 ? 1 : digits > 17 ? 17 : digits;
    const double infinity = std::numeric_limits<double>::infinity();
    const double lo = std::nextafter(value - error, -infinity);
    const double hi = std::nextafter(value + error, infinity);
    if (!(lo > 0) && !(hi < 0)) return false;  // the interval reaches zero
    char a[40], b[40];
    std::snprintf(a, sizeof a, "%.*e", digits - 1, lo);
    std::snprintf(b, sizeof b, "%.*e", digits - 1, hi);
    return std::strcmp(a, b) == 0;
}

Known knownValue(const FunctionProgram& f, double x, int digits) {
    double error = 0;
    const double value = f.value(x, error);
    Known best = {value, error};
    if (f.failed() || !std::isfinite(value) || digitsKnown(value, error, digits)) return best;
    const Known wide = toDouble(preciseValue<Wide>(f, x));
    if (wide.error <= best.error) best = wide;
    if (digitsKnown(best.value, best.error, digits)) return best;
    const Known wider = toDouble(preciseValue<Wider>(f, x));
    if (wider.error <= best.error) best = wider;
    return best;
}
