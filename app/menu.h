// The program's screens: the main screen loop and the tools screen.
#pragma once

// The tools screen, until a tool, a plot or "GO BACK" on it leads back to the main screen;
// "GO BACK" on the plot choice screen shows a new tools screen.
void Menu();
// Opens the canvas and runs the main screen. Returns exit_status::kExit after "EXIT";
// kEndOfInput when the console input ends first, kOutputFailed when the console output cannot
// be written (each with one line on standard error).
// Each call starts the console dialogue afresh.
int plotgraphMain();
