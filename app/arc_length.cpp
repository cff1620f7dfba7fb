// ARC LENGTH FINDER: the length of the typed function's curve over typed limits.
#include <string>

#include "console.h"
#include "curve_length.h"
#include "messages.h"
#include "tool_dialogue.h"
#include "tools.h"
#include "widgets.h"

void arcLengthFinder() {
    ConsolePromptBox box;
    openTool(message::kArcLengthBanner);
    // Refused limits ask for the function again as well.
    double c_ = 0, d = 0;
    int iarc = -1;
    while (iarc == -1) {
        askFunction();
        c_ = askNumber(message::kLowerLimit);
        d = askNumber(message::kUpperLimit);
        consoleEndLines(1);
        iarc = checkLimits(c_, d);
    }

    std::string length;
    if (!resultShown(curveLength(TypedFunction(), c_, d), length)) return;
    consoleEndLines(1);
    resultAndClosing(message::kLengthIs + length);
}
