// How long a finished plot stays: 1000 seconds unless --plot-hold or PLOTGRAPH_PLOT_HOLD says
// less.
#include "plot_hold.h"

#include <cstdlib>

#include "plain_decimal.h"

namespace {

// choosePlotHold sets this through parsePlotHold, which writes it only after both checks pass, so
// a refused text leaves the earlier hold standing.
double holdSeconds = kMaxPlotHoldSeconds;

}  // namespace

bool parsePlotHold(const std::string& text, double& seconds) {
    double value = 0;
    if (!readPlainDecimal(text, value)) return false;
    // The negated form refuses a NaN too, since it fails both comparisons.
    if (!(value >= 0 && value <= kMaxPlotHoldSeconds)) return false;
    seconds = value;
    return true;
}

std::string choosePlotHold(const std::string* option) {
    std::string text;
    // A given option hides the variable even when its text is refused.
    if (option != nullptr) {
        text = *option;
    } else if (const char* value = std::getenv(kPlotHoldVariable)) {
        text = value;
        // An empty variable counts as unset, while an empty option still goes to parsePlotHold.
        if (text.empty()) return "";
    } else {
        return "";
    }
    if (parsePlotHold(text, holdSeconds)) return "";
    return "the plot's hold \"" + text + "\" is not a number of seconds from 0 to " +
           std::to_string(kMaxPlotHoldSeconds) + " (--plot-hold, " + kPlotHoldVariable + ")";
}

double plotHoldSeconds() { return holdSeconds; }
