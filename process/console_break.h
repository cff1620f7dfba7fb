// Ctrl-C and Ctrl-Break in a Windows console.
#pragma once

namespace console_break {

// From now on Ctrl-C and Ctrl-Break end the program with STATUS_CONTROL_C_EXIT, as they end
// any console program on Windows.
void endOnBreak();

// At the end of the console input: a read that a Ctrl-C cut short ends the program as the
// Ctrl-C does, not as the end of the input.
void endIfBroken();

}  // namespace console_break
