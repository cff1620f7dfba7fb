#pragma once

// One visit of the tools screen.
void Menu();
// Opens the canvas and runs the main screen: 0 after "EXIT"; 4 when the console input ends
// first, 6 when the console output cannot be written (each with one line on standard error).
// Each call starts the console dialogue afresh.
int plotgraphMain();
