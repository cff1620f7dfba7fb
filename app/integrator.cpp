// INTEGRATOR: the definite integral over [a, b] as a sum of 1,000,001 samples, each weighted
// by the full step.
#include "console.h"
#include "evaluator.h"
#include "tool_dialogue.h"
#include "tools.h"
#include "widgets.h"

void integrator() {
    ConsolePromptBox box;
    openTool("YOU CHOSE THE INTEGRATOR !");
    askFunction();
    const double q = 1000000;
    double sumi = 0;

    double a = 0, b = 0;
    int ilim = -1;
    while (ilim == -1) {
        a = askNumber("Enter the Lower Limit 'a' :");
        b = askNumber("Enter the Upper Limit 'b' :");
        ilim = checkLimits(a, b);
    }

    // Both ends are sampled and every sample carries the full step width.
    const double m = (b - a) / q;
    for (double i = 0; i <= q; i += 1) {
        double u = a + i * m;  // from the counter, so no step error accumulates
        const double v = valf(u);
        if (!usableValue(v, "PLEASE CHECK YOUR DOMAIN AND GIVE A PROPER DOMAIN !!!")) return;
        sumi = sumi + v * m;
    }
    resultAndClosing("Integral of the given function is :" + formatNumber(sumi));
}
