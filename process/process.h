// How each program's entry sets up its process before anything else runs: the standard
// descriptors, the end on a lack of memory, writes to a closed pipe, Ctrl-C in a Windows
// console, and the name its messages begin with. The entries call setUp first; the tests,
// which run the application in-process, leave the process as it is.
#pragma once

namespace process {

// The name that begins every line the program writes on standard error: "plotgraph" unless
// setUp was given another.
const char* programName();

// Once, first thing in main, with the program's name:
// - each of the standard descriptors 0, 1 and 2 that the program was started without gets
//   something of its own, before anything else (a picture file, the display's connection)
//   can be opened on it and take the console's place: reading it ends the input at once, and
//   writing to it fails, as for a console that is gone;
// - an allocation that fails where nothing catches the failure, on any thread, ends the
//   program with one line on standard error, "NAME: memory ran out", and status 8, instead of
//   the abort that an uncaught exception brings;
// - a write to a closed pipe fails as an error instead of ending the process by signal;
// - in a Windows console, Ctrl-C and Ctrl-Break end the program with STATUS_CONTROL_C_EXIT.
void setUp(const char* name);

}  // namespace process
