// What both programs say about themselves: version line and the help on the function
// language.
#include "program_info.h"

#include <iostream>

#include "exit_status.h"

#ifndef PLOTGRAPH_VERSION
#error "the build passes the project's version as PLOTGRAPH_VERSION"
#endif

// The name is wrapped in a std::string first because + cannot join two C strings. The result
// carries no end of line, and printAnswer adds none either.
std::string versionLine(const char* program) {
    return std::string(program) + " " + PLOTGRAPH_VERSION;
}

int printAnswer(const char* program, const std::string& text) {
    // Flushed before the stream is tested: buffered text that cannot be written, say to a full
    // disk, sets the failure state only when it is flushed.
    std::cout << text << std::flush;
    if (std::cout) return exit_status::kExit;
    std::cerr << program << ": cannot write the console output" << std::endl;
    return exit_status::kOutputFailed;
}

// A const pointer at namespace scope is local to its file by default; the extern declaration in
// program_info.h, included above, lets both programs link to it. Each branch of the #ifdef ends
// the statement with its own semicolon.
const char* const kFunctionHelp =
    "The function of x is one line of at most 59 characters made of:\n"
    "  0 1 ... 9        one-digit constants\n"
    "  x  x^e           the variable, and its powers with a one-digit exponent 0..9\n"
    "  sin cos tan log exp sec cot cosec sqrt sinh cosh tanh abs asin acos atan\n"
    "                   functions of a bracketed argument: sin(x), log(2*x)\n"
    "  sin(x)^2         powers of sin cos tan log exp sinh cosh tanh\n"
    "  * + - /          operators, grouped from the right without precedence:\n"
    "                   2*x+1 is 2*(x+1)\n"
    "Text that cannot be read is reported as \"INVALID SYNTAX !!!\".\n"
#ifdef _WIN32
    "In the console the line can be edited, and the up and down arrows (or F7)\n"
    "recall earlier lines; Ctrl-Z then Enter at the start of a line ends the input.\n";
#else
    "Typed on a terminal, the console line can be edited, and the up and down\n"
    "arrows recall earlier lines.\n";
#endif
