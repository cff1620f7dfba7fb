// The graph plotter's dialogue: the function, the limits, the one pass over the samples,
// and the drawing phase or the report of the sample that cannot be plotted.
#include "plotter.h"

#include <string>

#include "console.h"
#include "messages.h"
#include "plot_layout.h"
#include "tool_dialogue.h"
#include "widgets.h"

namespace {

// Asks for the limits until they are usable. A limit is a whole number on a line of its own
// ("2.5", "3abc" and "0 1" are refused); a refused line restarts the dialogue at the lower
// limit. A whole number beyond an int gets the limits message the other tools give, once both
// limits are typed.
void readLimits(PlotSamples& p) {
    for (;;) {
        consoleEndLines(1);
        consoleLine(message::kLowerLimit);
        bool aBeyond = false, bBeyond = false;
        if (!readInt(p.a, aBeyond) && !aBeyond) continue;
        consoleLine(message::kUpperLimit);
        if (!readInt(p.b, bBeyond) && !bBeyond) continue;
        consoleEndLines(2);
        if (aBeyond || bBeyond) {
            refuseLimitsBeyondInt();
            continue;
        }
        if (verifylimits(p.a, p.b) == -1) continue;
        // b - a in long long: two ints far apart overflow an int.
        const long long rangex = static_cast<long long>(p.b) - p.a;
        if (rangex > kMaxPlotUnits) {
            consoleLine(message::kIntervalTooLong + std::to_string(kMaxPlotUnits));
            consoleEndLines(1);
            consoleLine(message::kTryAgain);
            consoleEndLines(1);
            continue;
        }
        p.count = static_cast<int>(100 * rangex + 1);
        return;
    }
}

}  // namespace

void Graphplotter(PlotMode mode) {
    ConsolePromptBox prompt;
    askFunction();

    PlotSamples p;
    readLimits(p);
    p.mode = mode;
    const Failure failure = samplePlot(p);
    if (failure != Failure::none) {
        reportFailure(failure);
        return;
    }

    consoleLine(message::kPlotting);
    consoleEndLines(2);
    drawPlot(p);
}
