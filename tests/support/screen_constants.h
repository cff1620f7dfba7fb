// What the tests press and expect on the application's screens: the middle of every button
// (from the application's own button table, which also gives the window's size
// kWindowWidth x kWindowHeight), the pauses and the colours.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "colours.h"
#include "screens.h"
#include "widgets.h"

namespace support {

// A press at a window position (x, y), as headless::setScriptedPresses takes it.
using Press = std::pair<int, int>;

constexpr Press middle(const ButtonGeometry& b) {
    return {static_cast<int>(b.cx), static_cast<int>(b.cy)};
}
// The click code getClick gives for a press: x * 65536 + y.
constexpr int clickCode(Press p) { return p.first * 65536 + p.second; }
// A press as plotgraph-headless --clicks takes it: "X,Y".
inline std::string clickArg(Press p) {
    return std::to_string(p.first) + "," + std::to_string(p.second);
}

// Main screen.
inline constexpr Press kMenu = middle(kMenuButton);
inline constexpr Press kExit = middle(kExitButton);
// Tools screen.
inline constexpr Press kPlotter = middle(kGraphPlotterButton);
inline constexpr Press kIntegrator = middle(kIntegratorButton);
inline constexpr Press kDifferentiator = middle(kDifferentiatorButton);
inline constexpr Press kArcLength = middle(kArcLengthButton);
inline constexpr Press kCalculator = middle(kCalculatorButton);
inline constexpr Press kBack = middle(kBackButton);
// Plot choice screen.
inline constexpr Press kPlotFunction = middle(kPlotFunctionButton);
inline constexpr Press kPlotDerivative = middle(kPlotDerivativeButton);
// The console prompt box.
inline constexpr Press kOk = middle(kOkButton);

// The pauses the screens make, in virtual milliseconds: the finished plot, an error box, the
// thank-you box.
inline constexpr int kPlotPauseMs = 1000 * 1000;
inline constexpr int kErrorPauseMs = 5000;
inline constexpr int kThankYouPauseMs = 3000;

}  // namespace support
