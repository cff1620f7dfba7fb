// plotgraph in the browser. The program ends with exit(): a value returned from a main that
// has yielded to the browser would reach nobody, and the page shows the status.
// ?plot-hold=SECONDS in the page address is the desktop's --plot-hold.
#include <emscripten.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "exit_status.h"
#include "menu.h"
#include "plot_hold.h"

namespace {

// clang-format off
// The value of ?plot-hold= into buf (up to cap bytes with its NUL); its length in bytes, or
// -1 when the address has none.
EM_JS(int, web_plot_hold, (char* buf, int cap), {
    const value = new URLSearchParams(location.search).get("plot-hold");
    if (value === null) return -1;
    stringToUTF8(value, buf, cap);
    return lengthBytesUTF8(value);
});
// clang-format on

// Empty when the address asks for no hold or a valid one, else what was wrong.
std::string takePlotHold() {
    const int length = web_plot_hold(nullptr, 0);
    if (length < 0) return "";
    std::string text(static_cast<size_t>(length) + 1, '\0');
    web_plot_hold(&text[0], length + 1);
    text.resize(static_cast<size_t>(length));
    if (choosePlotHold(&text).empty()) return "";
    return "the plot's hold \"" + text + "\" (?plot-hold= in the page address) is not a number " +
           "of seconds from 0 to " + std::to_string(kMaxPlotHoldSeconds);
}

}  // namespace

int main() {
    const std::string holdError = takePlotHold();
    if (!holdError.empty()) {
        std::cerr << "plotgraph: " << holdError << std::endl;
        std::exit(exit_status::kBadUsage);
    }
    std::exit(plotgraphMain());
}
