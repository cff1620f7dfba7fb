// How large the window opens: its scale, window pixels per page pixel, as the user asks for it
// (plotgraph --scale or PLOTGRAPH_SCALE, which the program's entry hands over) or as the
// display calls for, always fitted to the display. Shared by the real-window backends; nothing
// here knows a window system.
#pragma once

#include <string>

namespace surface {

constexpr double kMinScale = 0.5;
constexpr double kMaxScale = 8;
// What plotgraph --scale stands for when it is not given.
constexpr const char* kScaleVariable = "PLOTGRAPH_SCALE";

// A scale as the user writes it: digits with an optional fraction, from kMinScale to kMaxScale.
bool parseScale(const std::string& text, double& scale);

// The entry's choice of the scale the user asks for: the option's text when given (option not
// null), else kScaleVariable's; scale is 0 when neither is set or the text is empty. Gives the
// line to print when the text is not a scale, empty otherwise.
std::string chooseScale(const std::string* option, double& scale);

// The scale the user asked for, handed over by the program's entry before the window opens;
// 0 (the display decides) until then.
void requestScale(double scale);
double requestedScale();

// What a display holds: its usable area in window pixels (0 x 0 when unknown) and its dots
// per inch (0 when unknown or when the window system scales windows itself).
struct DisplayRoom {
    int usableWidth = 0;
    int usableHeight = 0;
    double dpi = 0;
};

// The scale a window of a page of pageWidth x pageHeight opens at. Without a requested scale
// (0): dpi / 96 to the nearest quarter, at least 1 (144 dpi: 1.5). Either is then fitted to
// the usable area: a whole number is lowered to the largest whole number that fits, the
// display's scale to the largest quarter that fits, another to the largest scale that fits;
// where not even 1 fits, the scale is the largest that fits, but not below kMinScale.
double windowScale(double requested, const DisplayRoom& room, int pageWidth, int pageHeight);

// One line on stderr when a requested scale was lowered to fit the display; nothing otherwise.
void reportLoweredScale(double requested, double scale, const DisplayRoom& room);

}  // namespace surface
