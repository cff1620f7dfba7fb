// The console dialogue: lines out (each flushed), the function text and numbers in. Every
// read first has the canvas compose what it owes, so the window shows the finished screen
// while the program waits on the console.
#pragma once

#include <string>

// Thrown when the console's input ends; the program's entry catches it and ends.
struct EndOfInput {};
// Thrown when a line cannot be written to the console (standard output full or closed);
// error is the errno of the failed write, or 0 when none was set.
struct OutputFailed {
    int error;
};

// Prepares the process's standard streams for the dialogue; each program's main calls it
// once, after process::setUp and before any console input or output. Standard input is then
// read in blocks, and a terminal on standard input gets line editing and history. Without it
// (the tests) the streams stay as they are and lines are read without editing.
void attachConsole();

// Writes text and one end of line, flushed. A failed write throws OutputFailed.
void consoleLine(const std::string& text);
// Writes n ends of line, flushed. A failed write throws OutputFailed.
void consoleEndLines(int n);

// A double in the console's default format (six significant digits: 0.5, 1e+06, -2.5);
// values that are not numbers or are infinite are spelled "nan", "inf" and "-inf" everywhere.
std::string formatNumber(double v);

// Starts the dialogue afresh: clears the input's error state and this run's line history.
void resetConsoleInput();

// Each line is read whole, but only its first 256 characters are kept: a longer line is
// refused as too long or as no number, and memory stays flat whatever the input.

// Reads the line typed after "ENTER THE FUNCTION :" into fun. A trailing '\r' is dropped; an
// empty line is an empty text. A line longer than 59 characters, or one holding a control
// character (a NUL, a tab ...), is refused with a one-line message and read again. End of
// input throws EndOfInput.
void readFunction();
// Read one number, which must be the whole line but for blanks around it, in the console
// stream's usual way (decimal and exponent notation). Blank lines are skipped. On a line that
// is anything else they write a one-line message and return false; the caller asks again.
// A number that overflows, or underflows below the smallest normal double ("1e-400"; "0" is
// zero), is refused as well. End of input throws EndOfInput.
bool readDouble(double& v);
bool readInt(int& v);
// The same, except that a whole number beyond an int ("2147483648") is refused without a
// message and sets beyondInt: the caller says why.
bool readInt(int& v, bool& beyondInt);
