// CALCULATOR: the value of the typed function at a typed point.
#include "console.h"
#include "messages.h"
#include "numerics.h"
#include "tool_dialogue.h"
#include "tools.h"
#include "widgets.h"

void calculator() {
    ConsolePromptBox box;
    openTool(message::kCalculatorBanner);
    askFunction();
    const double x0 = askNumber(message::kValuePoint);
    const Result u = sampleAt(TypedFunction(), x0, Failure::point);
    if (u.failure == Failure::unreadable) {
        reportFailure(u.failure);
        return;
    }
    // A value that is not a number gets the box, and its line all the same.
    reportFailure(u.failure);
    resultAndClosing(message::kValueAtPoint + formatNumber(x0) + message::kValueIs +
                     formatNumber(u.value));
}
