// What the two programs say about themselves for --help and --version.
#pragma once

#include <string>

// "program 1.0.0": the program's name and the project's version, one line.
std::string versionLine(const char* program);

// Prints an answer to --help or --version on standard output. Returns the program's status:
// 0, or the status of an output that cannot be written (said on standard error).
int printAnswer(const char* program, const std::string& text);

// The help's part on the function language, shared by both programs: a few lines, each
// ended by an end of line.
extern const char* const kFunctionHelp;
