// INTEGRATOR: the definite integral of the typed function over typed limits.
#include <string>

#include "console.h"
#include "integral.h"
#include "messages.h"
#include "tool_dialogue.h"
#include "tools.h"
#include "widgets.h"

void integrator() {
    ConsolePromptBox box;
    openTool(message::kIntegratorBanner);
    // The function is asked once; refused limits ask for the limits only.
    askFunction();
    double a = 0, b = 0;
    int ilim = -1;
    while (ilim == -1) {
        a = askNumber(message::kLowerLimit);
        b = askNumber(message::kUpperLimit);
        ilim = checkLimits(a, b);
    }

    std::string sumi;
    if (!resultShown(integral(TypedFunction(), a, b), sumi)) return;
    resultAndClosing(message::kIntegralIs + sumi);
}
