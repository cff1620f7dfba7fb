// ARC LENGTH FINDER: the length of the curve over [a, b] as the sum of 1,000,000 chords.
#include <cmath>

#include "console.h"
#include "evaluator.h"
#include "tool_dialogue.h"
#include "tools.h"
#include "widgets.h"

void arcLengthFinder() {
    ConsolePromptBox box;
    openTool("YOU CHOSE CURVE LENGTH FINDER !");
    double length = 0;
    const double p = 1000000;

    // Refused limits ask for the function again as well.
    double c_ = 0, d = 0;
    int iarc = -1;
    while (iarc == -1) {
        askFunction();
        c_ = askNumber("Enter the Lower Limit 'a' :");
        d = askNumber("Enter the Upper Limit 'b' :");
        consoleEndLines(1);
        iarc = checkLimits(c_, d);
    }

    const char* domain = "PLEASE CHECK YOUR DOMAIN AND GIVE A PROPER DOMAIN !!!";
    const double hl = (d - c_) / p;
    for (double j = 0; j < p; j += 1) {
        // Both ends from the counter; the right end is evaluated first.
        double cu = (j + 1) * hl + c_;
        double cd = j * hl + c_;
        const long double up = valf(cu);
        if (!usableValue(static_cast<double>(up), domain)) return;
        const long double down = valf(cd);
        if (!usableValue(static_cast<double>(down), domain)) return;
        const long double h = hl;
        const long double rise = up - down;
        length = static_cast<double>(length + std::sqrt(h * h + rise * rise));
    }
    consoleEndLines(1);
    resultAndClosing("The length of the given curve is: " + formatNumber(length));
}
