#pragma once

// Derivative of the function in fun at x by refined one-sided difference quotients.
// On failure it reports the problem itself (console line; for a point outside the domain
// also the red error box for 5 seconds) and returns -1000.
double derivative(double x);
