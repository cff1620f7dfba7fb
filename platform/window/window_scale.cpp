// The window's opening scale: as asked for or as the display calls for, fitted to it.
#include "window_scale.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "plain_decimal.h"
#include "shown_text.h"

namespace surface {

bool parseScale(const std::string& text, double& scale) {
    double value = 0;
    if (!readPlainDecimal(text, value)) return false;
    if (!(value >= kMinScale && value <= kMaxScale)) return false;
    scale = value;
    return true;
}

std::string chooseScale(const std::string* option, double& scale) {
    scale = 0;
    const char* variable = std::getenv(kScaleVariable);
    const std::string text = option != nullptr ? *option : variable != nullptr ? variable : "";
    if (text.empty() || parseScale(text, scale)) return "";
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g", kMinScale, kMaxScale);
    return "the window scale \"" + shownText(text) + "\" is not a number from " + range +
           " (--scale, " + kScaleVariable + ")";
}

namespace {
std::atomic<double> userScale{0};
}  // namespace

void requestScale(double scale) { userScale.store(scale); }

double requestedScale() { return userScale.load(); }

double windowScale(double requested, const DisplayRoom& room, int pageWidth, int pageHeight) {
    // The display's scale in the steps desktops offer (125 %, 150 %, 175 %, 200 % ...): a
    // density measured a little off 96 or 144 dpi is still 100 % or 150 %.
    const double step = 0.25;
    const bool fromDisplay = requested <= 0 && room.dpi > 0;
    double scale = requested > 0 ? requested
                   : fromDisplay
                       ? std::max(1.0, std::round(std::min(room.dpi / 96, kMaxScale) / step) * step)
                       : 1;
    if (room.usableWidth <= 0 || room.usableHeight <= 0) return scale;
    const double fits =
        std::min(double(room.usableWidth) / pageWidth, double(room.usableHeight) / pageHeight);
    if (scale <= fits) return scale;
    if (fits < 1) return std::max(fits, kMinScale);
    // A whole number stays one, so that the picture stays sharp; the display's own scale
    // comes down in its steps.
    if (scale == std::floor(scale)) return std::floor(fits);
    if (fromDisplay) return std::floor(fits / step) * step;
    return fits;
}

void reportLoweredScale(double requested, double scale, const DisplayRoom& room) {
    if (requested <= 0 || scale >= requested) return;
    std::fprintf(stderr,
                 "plotgraph: the window at scale %g would not fit the display (%d x %d usable); "
                 "it opens at scale %.3g\n",
                 requested, room.usableWidth, room.usableHeight, scale);
}

}  // namespace surface
