#include "plot_hold.h"

#include <cstdlib>

namespace {

double holdSeconds = kMaxPlotHoldSeconds;

}  // namespace

bool parsePlotHold(const std::string& text, double& seconds) {
    // No sign, exponent, spaces or bare dot: what strtod would also take is refused first.
    auto digits = [](const std::string& s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    };
    const std::size_t dot = text.find('.');
    if (!digits(text.substr(0, dot))) return false;
    if (dot != std::string::npos && !digits(text.substr(dot + 1))) return false;
    const double value = std::strtod(text.c_str(), nullptr);
    if (!(value >= 0 && value <= kMaxPlotHoldSeconds)) return false;
    seconds = value;
    return true;
}

std::string choosePlotHold(const std::string* option) {
    std::string text;
    if (option != nullptr) {
        text = *option;
    } else if (const char* value = std::getenv(kPlotHoldVariable)) {
        text = value;
        if (text.empty()) return "";
    } else {
        return "";
    }
    if (parsePlotHold(text, holdSeconds)) return "";
    return "the plot's hold \"" + text + "\" is not a number of seconds from 0 to " +
           std::to_string(kMaxPlotHoldSeconds) + " (--plot-hold, " + kPlotHoldVariable + ")";
}

double plotHoldSeconds() { return holdSeconds; }
