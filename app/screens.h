// The buttons of the screens, which the menus draw and test presses against.
#pragma once

#include "widgets.h"
#include "window_size.h"

// Main screen.
inline constexpr ButtonGeometry kMenuButton{600, 200, 300, 60};
inline constexpr ButtonGeometry kExitButton{600, 400, 300, 60};

// Tools screen: five tool buttons in a column, "GO BACK" in the bottom-right corner.
inline constexpr ButtonGeometry kGraphPlotterButton{600, 100, 200, 50};
inline constexpr ButtonGeometry kIntegratorButton{600, 200, 200, 50};
inline constexpr ButtonGeometry kDifferentiatorButton{600, 300, 200, 50};
inline constexpr ButtonGeometry kArcLengthButton{600, 400, 200, 50};
inline constexpr ButtonGeometry kCalculatorButton{600, 500, 200, 50};
inline constexpr ButtonGeometry kBackButton{1130, 560, 100, 40};

// Plot choice screen, shown under the tools screen's "GO BACK".
inline constexpr ButtonGeometry kPlotFunctionButton{600, 200, 300, 50};
inline constexpr ButtonGeometry kPlotDerivativeButton{600, 400, 300, 50};
