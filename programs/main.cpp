// plotgraph: the calculus tool on the real window (SDL2, or Win32 on Windows), with its
// dialogue on the console.
#include <iostream>
#include <string>

#include "console.h"
#include "exit_status.h"
#include "menu.h"
#include "plot_hold.h"
#include "process.h"
#include "program_info.h"
#include "shown_text.h"
#ifndef _WIN32
#include "terminal_modes.h"
#endif
#include "window/window_scale.h"
#include "window/window_thread.h"
#include "window_keys.h"

namespace {

// Turns the command line into a plot hold and a window scale, then hands control to plotgraphMain,
// whose result becomes the exit status unless the process is ended elsewhere first. Arguments are
// only collected in the loop; the hold and then the scale are checked after it, and a refused one
// ends the run with kBadUsage. Only once both are accepted are the window settings passed on and
// the console attached, so a usage error leaves those steps undone.
const char* const kAbout =
    "Usage: plotgraph [--scale N] [--plot-hold SECONDS]\n"
    "       plotgraph --help | --version\n"
    "\n"
    "A calculus tool. It opens the 1200 x 600 \"PLOT GRAPH\" window and talks on\n"
    "the console: click through the window's menus to a tool, then type the\n"
    "function and the numbers on the console. It plots the function or its\n"
    "derivative over [a, b], with the global maximum and minimum marked, and\n"
    "prints the integral over [a, b], the derivative at a point, the length of the\n"
    "curve over [a, b] or the value at a point.\n"
    "While a plot shows, presses are ignored: the plot stays 1000 seconds; close the\n"
    "window to end sooner, or start with --plot-hold.\n"
    "\n";

// Kept apart from kAbout because --help prints kFunctionHelp between the two. The preprocessor
// picks the platform's lines inside one run of adjacent literals, so both branches must leave a
// complete sentence.
const char* const kOptions =
    "\n"
    "Options:\n"
    "  --scale N    open the window N times larger: a number from 0.5 to 8, such\n"
    "               as 2 or 1.5 (the same as PLOTGRAPH_SCALE=N), lowered to fit\n"
#ifdef _WIN32
    "               the screen. Without it the window follows the display's\n"
    "               scale (Settings > System > Display: 150 % opens it at\n"
    "               1800 x 900); it can be resized, and the picture is scaled\n"
    "               to fit\n"
#else
    "               the display. Without it the window opens at 1200 x 600,\n"
    "               larger on a dense X11 display (Xft.dpi 144: 1.5 times),\n"
    "               smaller on a small one; it can be resized, and the picture\n"
    "               is scaled to fit\n"
#endif
    "  --plot-hold SECONDS\n"
    "               how long a finished plot stays before the program goes on:\n"
    "               0 to 1000 seconds, such as 5 or 0.5 (the same as\n"
    "               PLOTGRAPH_PLOT_HOLD=SECONDS); 1000 without it. The window's\n"
    "               title shows the time left\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  \"EXIT\" was clicked, or the window was closed\n"
    "  1  no window could be opened (no display)\n"
    "  2  an unknown option, or a bad window scale or plot hold\n"
    "  4  the console input ended before \"EXIT\"\n"
    "  6  the console output could not be written\n"
    "  7  the display connection was lost\n"
    "  8  memory ran out\n";

}  // namespace

int main(int argc, char** argv) {
    process::setUp("plotgraph");
    std::string plotHold, scale;
    // The flags record that an option was present, which the strings alone cannot: "--plot-hold="
    // leaves plotHold empty but still counts as given.
    bool holdGiven = false, scaleGiven = false;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        // Acts as soon as it is reached: "--scale 99 --help" prints the help, since 99 has not
        // been checked yet, while an unknown option before it is refused first.
        if (arg == "--help") {
            return printAnswer("plotgraph", std::string(kAbout) + kFunctionHelp + kOptions);
        }
        if (arg == "--version") return printAnswer("plotgraph", versionLine("plotgraph") + "\n");
        // rfind with position 0 tests only the start of arg, so it is a prefix test: "--scale=2"
        // matches and "--scales" falls through to the unknown options.
        if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
            // "--scale=" has 8 characters, so "--scale=1.5" gives "1.5". In the two-word form ++k
            // consumes the value, which the loop would otherwise read as an option. A missing
            // value and an empty one both end as "" and are refused below.
            scale = arg != "--scale" ? arg.substr(8) : k + 1 < argc ? argv[++k] : "";
            if (scale.empty()) {
                std::cerr << "plotgraph: --scale needs a value" << std::endl;
                return exit_status::kBadUsage;
            }
            scaleGiven = true;
            continue;
        }
        if (arg == "--plot-hold" || arg.rfind("--plot-hold=", 0) == 0) {
            // Only a missing argument is refused here; an empty value goes on to choosePlotHold.
            if (arg == "--plot-hold" && k + 1 >= argc) {
                std::cerr << "plotgraph: --plot-hold needs a value" << std::endl;
                return exit_status::kBadUsage;
            }
            plotHold = arg == "--plot-hold" ? argv[++k] : arg.substr(12);
            holdGiven = true;
            continue;
        }
        // Stray words land here too: "plotgraph 2" is refused.
        std::cerr << "plotgraph: unknown option \"" << shownText(arg)
                  << "\" (plotgraph --help lists the "
                  << "options)" << std::endl;
        return exit_status::kBadUsage;
    }
    // Null means that the option was absent. When an option is repeated, the last value is the one
    // checked.
    const std::string holdError = choosePlotHold(holdGiven ? &plotHold : nullptr);
    if (!holdError.empty()) {
        std::cerr << "plotgraph: " << holdError << std::endl;
        return exit_status::kBadUsage;
    }
    double windowScale = 0;
    const std::string scaleError = surface::chooseScale(scaleGiven ? &scale : nullptr, windowScale);
    if (!scaleError.empty()) {
        std::cerr << "plotgraph: " << scaleError << std::endl;
        return exit_status::kBadUsage;
    }
    surface::requestScale(windowScale);
    // The window's thread may end the process without returning through main, so the statuses are
    // handed over beforehand. They are matched by position, so their order matters.
    surface::setWindowEndStatuses({exit_status::kExit, exit_status::kNoWindow,
                                   exit_status::kDisplayLost, exit_status::kOutOfMemory});
#ifndef _WIN32
    // The window thread may end the program while a console line is being edited.
    terminal::keepModes();
#endif
    attachConsole();
    takeWindowKeysIntoConsole();
    // The status is kept so that holdConsoleBeforeEnd runs between the end of the dialogue and the
    // return.
    const int status = plotgraphMain();
    holdConsoleBeforeEnd();
    return status;
}
