// The function language: the value at a point of the text the user typed.
#pragma once

// The function text as typed: at most 59 characters and the terminator.
extern char fun[60];

// Value of the text in fun at x, or the sentinel -1000 when the text cannot be read.
// x is only read. Every call evaluates the text as fun holds it then, from its first
// character (a changed text is seen at once; the reading is cached while fun is unchanged).
double valf(double& x);
// 2 for the sentinel -1000, 1 for NaN or an infinity, 0 for a usable value.
int checkvalue(double A);
// x to the power pow by repeated multiplication; 1 for pow <= 0.
double mult(double x, int pow);

constexpr double kSentinel = -1000.0;
