// The exit statuses of the two programs; --help, the man pages and the README list them.
// The entries end the process with these and hand the real window the ones it ends it with (a
// closed window, no display, a lost display); the headless surface (no scripted press left),
// the canvas (graphics used before its window was opened) and the application use them too.
#pragma once

namespace exit_status {

constexpr int kExit = 0;              // "EXIT" clicked, or the window closed
constexpr int kNoWindow = 1;          // no window could be opened, or none was open
constexpr int kBadUsage = 2;          // an unknown option or a bad option value
constexpr int kPressesExhausted = 3;  // plotgraph-headless: no listed press left
constexpr int kEndOfInput = 4;        // the console input ended before "EXIT"
constexpr int kImageNotWritten = 5;   // plotgraph-headless: a frame or the final picture
constexpr int kOutputFailed = 6;      // the console output could not be written
constexpr int kDisplayLost = 7;       // plotgraph: the display connection was lost
constexpr int kOutOfMemory = 8;       // memory ran out

}  // namespace exit_status
