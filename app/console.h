// The console dialogue: lines out (each flushed), the function text and numbers in.
#pragma once

#include <string>

// Thrown when the console's input ends; the program's entry catches it and ends.
struct EndOfInput {};

// Writes text and one end of line, flushed.
void consoleLine(const std::string& text);
// Writes n ends of line, flushed.
void consoleEndLines(int n);

// A double in the console's default format (six significant digits: 0.5, 1e+06, -2.5);
// values that are not numbers or are infinite are spelled the same way everywhere.
std::string formatNumber(double v);

// Reads the line typed after "ENTER THE FUNCTION :" into fun, after discarding what was left
// of an earlier number's line. A line longer than 59 characters is refused with a message
// and asked for again.
void readFunction();
// Read one number the console stream's usual way (white space and empty lines skipped).
// On input that is not a number they write a one-line message, discard the rest of that
// line and return false; the caller asks again. End of input throws EndOfInput.
bool readDouble(double& v);
bool readInt(int& v);
