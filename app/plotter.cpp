// The graph plotter's first phase: the dialogue, the limits, the first pass over the samples
// and the extrema.
#include "plotter.h"

#include <algorithm>
#include <new>
#include <string>

#include "console.h"
#include "derivative.h"
#include "evaluator.h"
#include "plot_layout.h"
#include "screens.h"
#include "widgets.h"

namespace {

const char* const kUnderline = "____________________________________";
const char* const kDomainMessage = "PLEASE CHECK YOUR DOMAIN AND GIVE A PROPER DOMAIN !!!";

enum class PlotMode { none, function, derivative };

// The plot choice press decides the mode; the two button areas do not overlap.
PlotMode modeFromSel() {
    PlotMode mode = PlotMode::none;
    if (buttonHit(sel, kPlotFunctionButton)) mode = PlotMode::function;
    if (buttonHit(sel, kPlotDerivativeButton)) mode = PlotMode::derivative;
    return mode;
}

void tryAgain() {
    consoleLine("Try Again");
    consoleEndLines(1);
}

// Asks for the limits until they are usable. A limit is a whole number on a line of its own
// ("2.5", "3abc" and "0 1" are refused); a refused line restarts the dialogue at the lower
// limit.
void readLimits(PlotSamples& p) {
    for (;;) {
        consoleEndLines(1);
        consoleLine("Enter the Lower Limit 'a' :");
        if (!readInt(p.a)) continue;
        consoleLine("Enter the Upper Limit 'b' :");
        if (!readInt(p.b)) continue;
        consoleEndLines(2);
        if (verifylimits(p.a, p.b) == -1) continue;
        // b - a in long long: two ints far apart overflow an int.
        long long rangex = static_cast<long long>(p.b) - p.a;
        if (rangex > kMaxPlotUnits) {
            consoleLine("The interval is too long: b - a may be at most " +
                        std::to_string(kMaxPlotUnits));
            consoleEndLines(1);
            tryAgain();
            continue;
        }
        p.count = static_cast<int>(100 * rangex + 1);
        return;
    }
}

}  // namespace

double PlotSamples::evaluate(double x) const { return derivativeMode ? derivative(x) : valf(x); }

bool samplePlot(PlotSamples& p, std::size_t keep) {
    p.kept.clear();
    keep = std::min(keep, static_cast<std::size_t>(p.count));
    try {
        p.kept.reserve(keep);
    } catch (const std::bad_alloc&) {
        keep = 0;  // every sample is evaluated again while drawn
    }
    for (int k = 0; k < p.count; ++k) {
        const double x = p.X(k);
        const double y = p.evaluate(x);
        const int check = checkvalue(y, p.derivativeMode ? derivativeFailed() : valfFailed());
        if (check == 1) {
            errorBox(kDomainMessage);
            return false;
        }
        if (check == 2) {
            // derivative has reported its own failure: one message per failure.
            if (!p.derivativeMode) {
                consoleLine("INVALID SYNTAX !!!");
                consoleEndLines(1);
            }
            return false;
        }
        if (p.kept.size() < keep) p.kept.push_back(y);
        // Ties go right: among equal extremes the last sample wins.
        if (k == 0 || y >= p.ymax) {
            p.ymax = y;
            p.xmax = x;
            p.maxindex = k;
        }
        if (k == 0 || y <= p.ymin) {
            p.ymin = y;
            p.xmin = x;
            p.minindex = k;
        }
    }
    p.rangey = p.ymax - p.ymin;
    return true;
}

int verifylimits(int A, int B) {
    if (A < B) return 0;
    if (A == B) {
        consoleLine("!!!  Are you Kidding  !!!");
        consoleEndLines(1);
    } else {
        consoleLine(kUnderline);
        consoleEndLines(1);
        consoleLine("Upper Limit is less than Lower Limit");
        consoleEndLines(1);
        consoleLine(kUnderline);
        consoleEndLines(1);
    }
    tryAgain();
    return -1;
}

void Graphplotter() {
    // The menu calls the plotter only from its two plot buttons; any other press plots
    // nothing.
    const PlotMode mode = modeFromSel();
    if (mode == PlotMode::none) return;

    ConsolePromptBox prompt;
    consoleLine("ENTER THE FUNCTION :");
    consoleEndLines(1);
    readFunction();

    PlotSamples p;
    readLimits(p);
    p.derivativeMode = mode == PlotMode::derivative;
    if (!samplePlot(p)) return;

    consoleLine("YOUR GRAPH IS BEIING PLOTTED ON THE 'PLOT GRAPH' WINDOW");
    consoleEndLines(2);
    drawPlot(p);
}
