// The numerical derivative shared by the differentiator and the derivative plot.
#pragma once

#include <cstddef>

#include "numerics.h"

// The derivative of f at x, or why there is none: Failure::unreadable, or Failure::point for
// a point where f or its derivative cannot be computed.
//
// One-sided difference quotients at steps 1, 0.1, 0.01, ... are refined on each side until two
// successive ones agree within 0.0001, and the mean of the two accepted ones is the answer, as
// long as neither rounding nor a coincidence can have made them agree: each quotient compared
// must carry a rounding noise of at most a hundredth of that tolerance, and where the sides
// stopped at different steps their mean must agree with the central difference at the larger
// one. A value that cannot be used at x or at any of these steps makes the point fail.
// Elsewhere the answer comes from central differences refined by Richardson extrapolation
// (Ridders' method) from several first steps, given only when two runs on steps far apart
// agree and its estimated error is within 1e-4 of it (relative, or absolute below 1);
// otherwise the point fails. The answer is always finite.
// error is an estimate of how far the answer may be off, enough to tell a curve that is flat
// within it.
Result derivativeAt(const FunctionOfX& f, double x);
// derivativeAt(f, x[i]) into out[i] for i < count, bit for bit. The points' sides are refined
// together, step by step, the values of each step that some side still needs evaluated in one
// block. Where points lie 0.01 apart (the plot's samples), a step landing on another point
// (the same double) takes that point's value.
void derivativesAt(const TypedFunction& f, const double* x, Result* out, std::size_t count);

// The derivative at x as the console and the plot's legend print it: with a bound on its
// error that leaves at least one digit known, or Failure::point. Where the bound supports the
// six digits of derivativeAt's answer, that is the answer, bit for bit; elsewhere the answer is
// Ridders' extrapolation with the error it estimates, in wider precision where the rounding of
// doubles hides the digits. Where the one-sided slopes differ (a kink) or one of the
// step-halving refinement's points cannot be evaluated (log(x) at 0.5: its first left-hand step
// is log(-0.5)), there is no answer: Failure::point.
Result printedDerivativeAt(const FunctionOfX& f, double x);
