// The function language: the value at a point of the text the user typed.
#pragma once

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
