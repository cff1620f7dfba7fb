// The terminal on standard input, put back as it was on every way out of the program. A
// console read with line editing changes the terminal's modes while it waits, and a window
// thread may end the process during such a read (the window closed, the display lost), as
// may a fatal signal or an error exit from any thread. POSIX only.
#pragma once

namespace terminal {

// Remembers the modes of the terminal on standard input, if it is one, and puts them back at
// exit and before a fatal signal ends the process. Once per process; later calls do nothing.
void keepModes();

// Puts the remembered modes back now. True when they had been changed: a line is being
// edited, and what is written next should start on a line of its own. Safe in a signal
// handler and on any thread.
bool restoreModes();

}  // namespace terminal
