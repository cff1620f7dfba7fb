// Keys typed into the program's window while the console asks for a line go to that line,
// as if typed on the console; while nothing is asked they stay the window's.
#pragma once

#include <string>

// plotgraph's main calls it once, after attachConsole. Without it (plotgraph-headless, the
// tests) the window's keys are never taken. On Windows it also titles the console "PLOT
// GRAPH" and notes whether the console was made for the program alone.
void takeWindowKeysIntoConsole();

// At the program's end: a console made for the program alone says "Press Enter to close
// this window." and waits for Enter (Windows); nothing otherwise.
void holdConsoleBeforeEnd();

// Held for the whole of one console read.
class ConsoleLineAsked {
public:
    ConsoleLineAsked();
    ~ConsoleLineAsked();
    ConsoleLineAsked(const ConsoleLineAsked&) = delete;
    ConsoleLineAsked& operator=(const ConsoleLineAsked&) = delete;
};

// For a console read without the line editor, before it reads standard input: waits until
// standard input has something to read (false), or until a whole line was typed into the
// window, shown on the console as typed (true, the line in line). False at once when the
// window's keys are not taken, or where the console takes them itself (Windows).
bool windowLineFirst(std::string& line);
