// The value of the typed function at a point evaluated again in more precision than double,
// where double's error bound cannot support the digits to be printed. Only its users pull
// Boost.Multiprecision in (header-only, Debian's libboost-dev).
#pragma once

// (GCC's optimizer sees array bounds crossed in Boost's fixed-size integers where none are:
// mingw-w64's GCC 12 says so of cpp_int's shifts.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
#include <boost/multiprecision/cpp_bin_float.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "evaluator.h"

// Precisions for evaluating again: about 50 and about 400 significant decimal digits.
using Wide = boost::multiprecision::number<boost::multiprecision::cpp_bin_float<50>,
                                           boost::multiprecision::et_off>;
using Wider = boost::multiprecision::number<boost::multiprecision::cpp_bin_float<400>,
                                            boost::multiprecision::et_off>;

#ifdef __EMSCRIPTEN__
// The browser build takes Boost's pi and log 2 from their binary digits instead of from its
// decimal reader, some 20 KB of the page's code that nothing else uses.
#include "wider_constants.h"

namespace boost::multiprecision::default_ops {
template <>
inline void calc_pi<Wide::backend_type>(Wide::backend_type& result, unsigned) {
    result = wider_constants::value<Wide>(wider_constants::kPiWide).backend();
}
template <>
inline void calc_pi<Wider::backend_type>(Wider::backend_type& result, unsigned) {
    result = wider_constants::value<Wider>(wider_constants::kPiWider).backend();
}
template <>
inline void calc_log2<Wide::backend_type>(Wide::backend_type& result, unsigned) {
    result = wider_constants::value<Wide>(wider_constants::kLog2Wide).backend();
}
template <>
inline void calc_log2<Wider::backend_type>(Wider::backend_type& result, unsigned) {
    result = wider_constants::value<Wider>(wider_constants::kLog2Wider).backend();
}
}  // namespace boost::multiprecision::default_ops
#endif

// A value and a bound on its error; error +inf or a NaN value when undefined.
template <class Real>
struct Bounded {
    Real value;
    Real error;
};

// The text of a FunctionProgram evaluated at the double x in Real, with a running error bound
// in the same spirit as FunctionProgram::value(x, error) (Boost's functions taken as accurate
// to a few units of Real's last place; the trigonometric and exponential ones also |a| times
// that for the argument reduction). The same language: right grouping, powers by repeated
// multiplication, sec = 1 / cos and so on. A text that cannot be read gives the sentinel with
// error 0; a point outside a function's domain a NaN or an infinity with error +inf, as in
// double (never an exception).
template <class Real>
Bounded<Real> preciseValue(const FunctionProgram& f, double x);
extern template Bounded<Wide> preciseValue<Wide>(const FunctionProgram& f, double x);
extern template Bounded<Wider> preciseValue<Wider>(const FunctionProgram& f, double x);
// The same at a point of Real's own, which may lie between two doubles.
template <class Real>
Bounded<Real> preciseValueAt(const FunctionProgram& f, const Real& x);
extern template Bounded<Wide> preciseValueAt<Wide>(const FunctionProgram& f, const Wide& x);
extern template Bounded<Wider> preciseValueAt<Wider>(const FunctionProgram& f, const Wider& x);

// Computes what Boost keeps once per process or thread (its constants pi, log 2 ..., its
// numeric limits) on the calling thread. Boost fills them on first use with no guard, so two
// threads must not be the first at once. Call it before other threads evaluate in Wide or
// Wider; calls after the first do nothing.
void prepareWiderPrecision();

// The value at x rounded to double, and error a bound on |value - f(x)| including that
// rounding; error +inf when even Wider cannot bound it. A value that is not finite in double
// (NaN, an infinity: the evaluator's own verdict) comes back as it is, with error +inf; a text
// that cannot be read gives the sentinel with error 0.
struct Known {
    double value;
    double error;
};
// The value at x to at least `digits` significant decimal digits where they can be had:
// double, then Wide, then Wider, stopping at the first whose bound supports them (every number
// within the bound of the value rounds to the same `digits` digits). Where none does (a value
// on a rounding boundary, or zero, or an unbounded error) it is Wider's, or the best found.
Known knownValue(const FunctionProgram& f, double x, int digits = 6);
// Whether every number within error of value rounds to the same `digits` significant digits
// (value and error as knownValue gives them).
bool digitsKnown(double value, double error, int digits);
