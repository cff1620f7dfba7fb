// CALCULATOR: the value of the typed function at a typed point.
#include "console.h"
#include "evaluator.h"
#include "tool_dialogue.h"
#include "tools.h"
#include "widgets.h"

void calculator() {
    ConsolePromptBox box;
    openTool("YOU CHOSE THE CALCULATOR ! ");
    askFunction();
    double x0 = askNumber("Enter the value of x at which value is to be found out:");
    const double u = valf(x0);
    switch (checkvalue(u, valfFailed())) {
        case 1:
            // The value line still follows, showing the value that is not a number.
            errorBox("PLEASE CHECK THE POINT AND GIVE A PROPER ONE !!!");
            break;
        case 2: invalidSyntax(); return;
        default: break;
    }
    resultAndClosing("Value of function at point : " + formatNumber(x0) +
                     "  is:  " + formatNumber(u));
}
