// DIFFERENTIATOR: the derivative of the typed function at a typed point.
#include "console.h"
#include "derivative.h"
#include "evaluator.h"
#include "tool_dialogue.h"
#include "tools.h"
#include "widgets.h"

void differentiator() {
    ConsolePromptBox box;
    openTool("YOU CHOSE THE DIFERENTIATOR ! ");
    askFunction();
    const double x0 = askNumber("Enter the value of x at which derivative is to be found out:");
    // derivative reports its own failures; a second call gives the printed value.
    const double first = derivative(x0);
    if (checkvalue(first, derivativeFailed()) == 2) return;
    resultAndClosing("Derivative of the given function is: " + formatNumber(derivative(x0)));
}
