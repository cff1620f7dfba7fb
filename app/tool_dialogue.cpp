// Console steps every computing tool shares: banner, function and number prompts, limits,
// value checks and the closing lines.
#include "tool_dialogue.h"

#include "console.h"
#include "evaluator.h"
#include "plotter.h"
#include "widgets.h"

void openTool(const char* banner) {
    consoleEndLines(2);
    consoleLine(banner);
    consoleEndLines(1);
}

void askFunction() {
    consoleLine("ENTER THE FUNCTION :");
    consoleEndLines(1);
    readFunction();
}

double askNumber(const char* prompt) {
    double v = 0;
    do {
        consoleLine(prompt);
    } while (!readDouble(v));
    return v;
}

namespace {

// Truncation toward zero is defined only when the result fits an int.
bool truncatesToInt(double v) { return v > -2147483649.0 && v < 2147483648.0; }

}  // namespace

int checkLimits(double a, double b) {
    if (!truncatesToInt(a) || !truncatesToInt(b)) {
        consoleLine("PLEASE GIVE LIMITS BETWEEN -2147483648 AND 2147483647 !!!");
        consoleEndLines(1);
        consoleLine("Try Again");
        consoleEndLines(1);
        return -1;
    }
    return verifylimits(static_cast<int>(a), static_cast<int>(b));
}

void invalidSyntax() {
    consoleLine("INVALID SYNTAX !!!");
    consoleEndLines(1);
}

bool usableValue(double v, const char* domainMessage) {
    switch (checkvalue(v, valfFailed())) {
        case 0: return true;
        case 1: errorBox(domainMessage); return false;
        default: invalidSyntax(); return false;
    }
}

void resultAndClosing(const std::string& result) {
    consoleLine(result);
    consoleEndLines(1);
    consoleLine("THANKYOU FOR USING OUR PROGRAM!");
    consoleEndLines(1);
}
