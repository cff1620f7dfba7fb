// The console dialogue: lines out (each flushed), the function text and numbers in. Every
// read first has the canvas compose what it owes, so the window shows the finished screen
// while the program waits on the console.
#pragma once

#include <string>

// Thrown when the console's input ends; the program's entry catches it and ends.
struct EndOfInput {};

// Writes text and one end of line, flushed.
void consoleLine(const std::string& text);
// Writes n ends of line, flushed.
void consoleEndLines(int n);

// A double in the console's default format (six significant digits: 0.5, 1e+06, -2.5);
// values that are not numbers or are infinite are spelled "nan", "inf" and "-inf" everywhere.
std::string formatNumber(double v);

// Forgets any unread rest of a number's line: the next function text is the next line.
// Called when the program starts its dialogue afresh.
void resetConsoleInput();

// Reads the line typed after "ENTER THE FUNCTION :" into fun, after discarding what was left
// of an earlier number's line. A trailing '\r' is dropped; an empty line is an empty text.
// A line longer than 59 characters is refused with a one-line message and read again.
// End of input throws EndOfInput.
void readFunction();
// Read one number the console stream's usual way (white space and empty lines skipped).
// On input that is not a number they write a one-line message, discard the rest of that
// line and return false; the caller asks again. End of input throws EndOfInput.
bool readDouble(double& v);
bool readInt(int& v);
