// The graph plotter's first phase: the dialogue, the limits, the sampling and the extrema.
#include "plotter.h"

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

// Asks for the limits until they are usable and the sample arrays are allocated. A limit is a
// whole number on a line of its own ("2.5", "3abc" and "0 1" are refused); a refused line
// restarts the dialogue at the lower limit.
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
        std::size_t count = static_cast<std::size_t>(100 * rangex + 1);
        try {
            p.X.assign(count, 0.0);
            p.Y.assign(count, 0.0);
        } catch (const std::bad_alloc&) {
            p.X = {};
            p.Y = {};
            consoleLine("Not enough memory for this interval: choose a shorter one");
            consoleEndLines(1);
            tryAgain();
            continue;
        }
        return;
    }
}

// Fills X and Y; false after reporting a sample that cannot be used.
bool sample(PlotSamples& p, PlotMode mode) {
    const int count = static_cast<int>(p.X.size());
    for (int k = 0; k < count; ++k) {
        // From the counter each time, so no rounding accumulates.
        p.X[k] = p.a + 0.01 * k;
        const bool ofFunction = mode == PlotMode::function;
        p.Y[k] = ofFunction ? valf(p.X[k]) : derivative(p.X[k]);
        const int check = checkvalue(p.Y[k], ofFunction ? valfFailed() : derivativeFailed());
        if (check == 1) {
            errorBox(kDomainMessage);
            return false;
        }
        if (check == 2) {
            // derivative has reported its own failure: one message per failure.
            if (ofFunction) {
                consoleLine("INVALID SYNTAX !!!");
                consoleEndLines(1);
            }
            return false;
        }
    }
    return true;
}

// Ties go right: among equal extremes the last sample wins.
void findExtrema(PlotSamples& p) {
    p.ymax = p.ymin = p.Y[0];
    p.maxindex = p.minindex = 0;
    p.xmax = p.xmin = p.X[0];
    const int count = static_cast<int>(p.Y.size());
    for (int k = 0; k < count; ++k) {
        if (p.Y[k] >= p.ymax) {
            p.ymax = p.Y[k];
            p.xmax = p.X[k];
            p.maxindex = k;
        }
        if (p.Y[k] <= p.ymin) {
            p.ymin = p.Y[k];
            p.xmin = p.X[k];
            p.minindex = k;
        }
    }
    p.rangey = p.ymax - p.ymin;
}

}  // namespace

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
    if (!sample(p, mode)) return;

    consoleLine("YOUR GRAPH IS BEIING PLOTTED ON THE 'PLOT GRAPH' WINDOW");
    consoleEndLines(2);
    findExtrema(p);
    drawPlot(p);
}
