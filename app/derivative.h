// The numerical derivative shared by the differentiator and the derivative plot.
#pragma once

// Derivative of the function in fun at x by refined one-sided difference quotients.
// On failure it reports the problem itself (console line; for a point outside the domain
// also the red error box for 5 seconds), returns -1000 and derivativeFailed then says so.
// A point where the quotients never agree, not even relative to their size, before the step
// is too small to move away from x is reported as outside the domain.
double derivative(double x);
// Whether the last call of derivative failed (and reported why). A true derivative of -1000
// is no failure.
bool derivativeFailed();
