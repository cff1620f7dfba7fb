// Line editing and history for console lines typed on a terminal (libedit). Only the
// console's line reading uses it, and only after startLineEditing found a terminal.
#pragma once

#include <cstddef>

// Turns editing on when standard input is a terminal, a terminal is there to echo on
// (standard output, else standard error) and the program was built with libedit. Lines read
// from anything else (a pipe, a file, a test's stream) are read as they come.
void startLineEditing();
// Whether the next console line is read with editing: it was turned on and std::cin still
// reads standard input.
bool lineEditing();
// Reads one line with editing: the arrow keys move in it and recall this run's earlier lines.
// Returns the text (length characters, without the end of line), valid until the next call,
// or nullptr at the end of input.
const char* editLine(std::size_t& length);
// From now on edited lines also take the bytes that arrive on fd (keys typed into the
// window) as typed keys, shown and edited in the line like those of the terminal.
void alsoEditFrom(int fd);
// Forgets this run's earlier lines.
void clearLineHistory();
