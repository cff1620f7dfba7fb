// How long a finished plot stays before the program goes on: 1000 seconds unless the user
// asks for less (--plot-hold SECONDS, or PLOTGRAPH_PLOT_HOLD). Presses during it are ignored.
#pragma once

#include <string>

constexpr int kMaxPlotHoldSeconds = 1000;
constexpr const char* kPlotHoldVariable = "PLOTGRAPH_PLOT_HOLD";

// A hold as the user writes it: digits with an optional fraction, from 0 to 1000 seconds.
bool parsePlotHold(const std::string& text, double& seconds);

// Takes the hold from the option's value when given (option non-null), else from
// PLOTGRAPH_PLOT_HOLD when set and not empty. Returns an empty text, or the one line that
// says what was wrong (without the program's name).
std::string choosePlotHold(const std::string* option);

// The hold in seconds; kMaxPlotHoldSeconds until choosePlotHold set another.
double plotHoldSeconds();
