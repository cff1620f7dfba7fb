// The error bounds that the evaluators carry beside their values (evaluator.cpp in double,
// precise_value.cpp in wider numbers): how much an operation's rounding adds, and how an
// elementary function passes on its argument's error. Shared, so that the two follow one
// derivation.
//
// First-order bounds need the derivative not to grow over the argument's error interval: where
// the argument's error is not small beside the function's scale there (the distance to a pole,
// to the edge of the domain, 1 for exp, sinh and cosh) no bound is given (+infinity), and where
// it is small, at most kGuard of that scale, the derivative at the point widened by kWiden
// bounds it over the whole interval (each case below says why: with d = kGuard = 1/16,
// (1 - d)^-2 = 1.14 and e^d = 1.07 are both below kWiden).
#pragma once

#include <cmath>
#include <limits>

namespace bounds {

// The elementary functions in the language's order (kFunctions in evaluator.cpp).
// clang-format off
enum Function {
    kSin, kCos, kTan, kLog, kExp, kSec, kCot, kCosec, kSqrt, kSinh, kCosh, kTanh, kAbs, kAsin,
    kAcos, kAtan, kFunctionCount
};
// clang-format on

template <class T>
inline T infinity() {
    return std::numeric_limits<T>::infinity();
}

// A bound on |F(A) - F(a)| for every A within ea of a, v being F(a) as computed (its own small
// error is covered by kWiden's margin).
template <int F, class T>
inline T propagated(const T& a, const T& ea, const T& v) {
    using std::fabs;
    using std::sqrt;
    // An exact argument passes nothing on (and sqrt(0), log(0) would make 0 / 0 of it).
    if (ea == 0) return T(0);
    const T guard = T(1) / 16;
    const T widen = T(5) / 4;
    T p;
    switch (F) {
        case kSin:   // |sin'| <= 1 everywhere
        case kCos:   //
        case kTanh:  // 0 < tanh' <= 1
        case kAbs:   // |abs(A) - abs(a)| <= |A - a|
            p = ea;
            break;
        case kTan:  // tan' = 1 + tan^2 = 1 / cos^2. |cos a| = 1 / sqrt(1 + t^2) >= 1 / (1 + |t|)
                    // and |cos'| <= 1, so |cos A| >= |cos a| (1 - ea (1 + |t|)) >= (1 - d) |cos a|.
        case kCot:  // cot' = -1 / sin^2: the same with sin and cot.
            p = ea * (1 + fabs(v)) <= guard ? widen * (1 + v * v) * ea : infinity<T>();
            break;
        case kLog:  // log' = 1 / A, A >= a - ea >= (1 - d) a
            p = ea <= guard * a ? widen * ea / a : infinity<T>();
            break;
        case kExp:  // exp' = exp, exp(A) <= exp(a) e^ea
            p = ea <= guard ? widen * v * ea : infinity<T>();
            break;
        case kSec:    // 1 / cos: |1/cos A - 1/cos a| = |cos a - cos A| / |cos A cos a|
                      // <= ea v^2 / (1 - ea |v|), as |cos A| >= |cos a| - ea
        case kCosec:  // 1 / sin: the same
            p = ea * fabs(v) <= guard ? widen * v * v * ea : infinity<T>();
            break;
        case kSqrt:  // sqrt' = 0.5 / sqrt(A), A >= (1 - d) a; and being concave, sqrt never
                     // moves by more than sqrt(ea)
            p = ea <= guard * a ? widen * ea / (2 * v) : widen * sqrt(ea);
            break;
        case kSinh:  // sinh' = cosh, cosh(A) <= cosh(a) e^ea <= (1 + |sinh a|) e^ea
            p = ea <= guard ? widen * (1 + fabs(v)) * ea : infinity<T>();
            break;
        case kCosh:  // |cosh'| = |sinh| <= cosh, cosh(A) <= cosh(a) e^ea
            p = ea <= guard ? widen * v * ea : infinity<T>();
            break;
        case kAsin:  // asin' = 1 / sqrt((1 - |A|)(1 + |A|)); with m = 1 - |a| and ea <= d m,
        case kAcos:  // 1 - |A| >= (1 - d) m and 1 + |A| >= (1 - d)(1 + |a|). acos' = -asin'.
        {
            const T m = 1 - fabs(a);
            p = ea <= guard * m ? widen * ea / sqrt(m * (1 + fabs(a))) : infinity<T>();
            break;
        }
        default: {  // atan' = 1 / (1 + A^2) <= 1 / (1 + (|a| - ea)^2) where |a| > ea, else 1
            const T m = fabs(a) - ea;
            p = m > 0 ? T(ea / (1 + m * m)) : ea;
            break;
        }
    }
    // An exact argument passes on nothing (also where p is 0/0, as for sqrt of an exact 0).
    return ea == 0 ? T(0) : p;
}

// The error of r = t OP a for the operator at Op in "+-*/", t and a having errors et and ea:
// the operands' errors as they propagate, and r's rounding (at most halfUlp |r|, plus tiny
// for a product or quotient that underflows; a sum that underflows is exact).
//   + and -: et + ea
//   *: |t| ea + |a| et + et ea
//   /: (et + |r| ea) / (|a| - ea), no bound where the divisor's interval holds 0 (+infinity,
//      or NaN: the caller takes a NaN error for none)
template <int Op, class T>
inline T operationError(const T& t, const T& et, const T& a, const T& ea, const T& r,
                        const T& halfUlp, const T& tiny) {
    using std::fabs;
    const T rounding = halfUlp * fabs(r);
    if (Op <= 1) return et + ea + rounding;
    if (Op == 2) return fabs(t) * ea + fabs(a) * et + et * ea + (rounding + tiny);
    const T b = fabs(a);
    // Infinity added rather than chosen, so that a loop of them runs as a vector loop (where
    // the divisor's interval holds 0 the quotient is negative, infinite or 0/0, and the sum
    // +infinity or NaN, which is no bound either).
    const T unbounded = ea >= b ? infinity<T>() : T(0);
    return (et + fabs(r) * ea) / (b - ea) + (rounding + tiny) + unbounded;
}

}  // namespace bounds
