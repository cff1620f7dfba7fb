// The graph plotter's first phase: the dialogue, the limits, the first pass over the samples
// and the extrema.
#include "plotter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <limits>
#include <new>
#include <string>

#include "console.h"
#include "derivative.h"
#include "evaluator.h"
#include "plot_layout.h"
#include "widgets.h"

namespace {

const char* const kUnderline = "____________________________________";
const char* const kDomainMessage = "PLEASE CHECK YOUR DOMAIN AND GIVE A PROPER DOMAIN !!!";

enum class PlotMode { none, function, derivative };

// The plot choice press decides the mode; the two button areas do not overlap.
PlotMode modeFromSel() {
    PlotMode mode = PlotMode::none;
    if (buttonHit(sel, 600, 200, 300, 50)) mode = PlotMode::function;
    if (buttonHit(sel, 600, 400, 300, 50)) mode = PlotMode::derivative;
    return mode;
}

// A limit is a whole number: "2.5" or "3abc" is refused as a whole, not read as 2 or 3 with
// the rest left for the next prompt. The refusal costs the rest of the line.
bool readLimit(int& v) {
    if (!readInt(v)) return false;
    const int next = std::cin.peek();
    if (next == EOF || std::isspace(next)) return true;
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    consoleLine("NOT A VALID WHOLE NUMBER, PLEASE TYPE IT AGAIN");
    return false;
}

void tryAgain() {
    consoleLine("Try Again");
    consoleEndLines(1);
}

// Asks for the limits until they are usable. A refused number costs its line and restarts
// the dialogue at the lower limit.
void readLimits(PlotSamples& p) {
    for (;;) {
        consoleEndLines(1);
        consoleLine("Enter the Lower Limit 'a' :");
        if (!readLimit(p.a)) continue;
        consoleLine("Enter the Upper Limit 'b' :");
        if (!readLimit(p.b)) continue;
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

double functionAt(double x) { return valf(x); }
double derivativeAt(double x) { return derivative(x); }

}  // namespace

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
        const int check = checkvalue(y);
        if (check == 1) {
            errorBox(kDomainMessage);
            return false;
        }
        if (check == 2) {
            consoleLine("INVALID SYNTAX !!!");
            consoleEndLines(1);
            return false;
        }
        if (p.kept.size() < keep) p.kept.push_back(y);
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
    p.evaluate = mode == PlotMode::function ? functionAt : derivativeAt;
    if (!samplePlot(p)) return;

    consoleLine("YOUR GRAPH IS BEIING PLOTTED ON THE 'PLOT GRAPH' WINDOW");
    consoleEndLines(2);
    drawPlot(p);
}
