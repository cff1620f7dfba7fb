// plotgraph: the calculus tool on the SDL2 window, with its dialogue on the console.
#include <cstdlib>
#include <iostream>
#include <string>

#include "console.h"
#include "exit_status.h"
#include "menu.h"
#include "program_info.h"
#include "shown_text.h"

namespace {

// First of the three pieces of the --help text: main joins it to kFunctionHelp and kOptions, and
// its closing blank line sets the function help apart.
const char* const kAbout =
    "Usage: plotgraph [--scale N]\n"
    "       plotgraph --help | --version\n"
    "\n"
    "A calculus tool. It opens the 1200 x 600 \"PLOT GRAPH\" window and talks on the\n"
    "console: click through the window's menus to a tool, then type the function and the\n"
    "numbers on the console. It plots the function or its derivative over [a, b], with the\n"
    "global maximum and minimum marked, and prints the integral over [a, b], the derivative\n"
    "at a point, the length of the curve over [a, b] or the value at a point.\n"
    "\n";

// Statuses 3 and 5 of exit_status.h are left out because they belong to plotgraph-headless. A
// status changed there has to be changed in this text by hand.
const char* const kOptions =
    "\n"
    "Options:\n"
    "  --scale N    open the window N times larger: a number from 0.5 to 8, such as 2 or\n"
    "               1.5 (the same as PLOTGRAPH_SCALE=N), lowered to fit the display.\n"
    "               Without it the window opens at 1200 x 600, larger on a dense X11\n"
    "               display, smaller on a small one; it can be resized, and the picture\n"
    "               is scaled to fit\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  \"EXIT\" was clicked, or the window was closed\n"
    "  1  no window could be opened (no display)\n"
    "  2  an unknown option, or a bad window scale\n"
    "  4  the console input ended before \"EXIT\"\n"
    "  6  the console output could not be written\n"
    "  7  the display connection was lost\n"
    "  8  memory ran out\n";

}  // namespace

// Arguments are taken left to right, and the first --help, --version or error ends the run, so
// "--help --bad" prints the help and never reaches the bad option.
int main(int argc, char** argv) {
    occupyClosedStandardDescriptors();
    endOnOutOfMemory();
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--help") {
            return printAnswer("plotgraph", std::string(kAbout) + kFunctionHelp + kOptions);
        }
        if (arg == "--version") return printAnswer("plotgraph", versionLine("plotgraph") + "\n");
        // rfind from position 0 can match only at the start of the argument, so "--scaled" is
        // still an unknown option.
        if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
            // "--scale=1.5" loses its first 8 characters and leaves "1.5". The two-word form takes
            // the next argument whatever it looks like, and ++k keeps the loop from reading it
            // again as an option.
            const std::string scale = arg != "--scale" ? arg.substr(8)
                                      : k + 1 < argc   ? argv[++k]
                                                       : "";
            // Reached by "--scale=" as well as by a last "--scale" with nothing after it.
            if (scale.empty()) {
                std::cerr << "plotgraph: --scale needs a value" << std::endl;
                return exit_status::kBadUsage;
            }
            // The window reads its scale from the environment and says what a scale may be.
#ifdef _WIN32
            _putenv(("PLOTGRAPH_SCALE=" + scale).c_str());  // copies the text
#else
            // The final 1 overwrites a value already in the environment, so the option wins over
            // the variable, and the last of several --scale options wins.
            setenv("PLOTGRAPH_SCALE", scale.c_str(), 1);
#endif
            continue;
        }
        std::cerr << "plotgraph: unknown option \"" << shownText(arg)
                  << "\" (plotgraph --help lists the "
                  << "options)" << std::endl;
        return exit_status::kBadUsage;
    }
    // Only a run whose arguments were all accepted gets here; help, version and usage errors have
    // returned already.
    attachConsole();
    return plotgraphMain();
}
