// A computed value printed with only the digits that its error bound supports.
#pragma once

#include <string>

// The value in the console's default format (six significant digits), or with fewer where the
// error bound leaves fewer known (1.2e-12), so that every digit shown is the true value's, the
// true value lying within error of value. "0" where zero lies within the bound (the value is
// below what can be known); empty where not even one digit is known. error must be >= 0; an
// infinite or NaN error knows nothing.
std::string knownDigits(double value, double error);

// Whether the default six-digit form of value is right for every true value within error of
// it: the console may print value as it stands.
bool sixDigitsKnown(double value, double error);
