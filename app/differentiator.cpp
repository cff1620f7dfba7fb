// DIFFERENTIATOR: the derivative of the typed function at a typed point.
#include <string>

#include "console.h"
#include "derivative.h"
#include "messages.h"
#include "tool_dialogue.h"
#include "tools.h"
#include "widgets.h"

void differentiator() {
    ConsolePromptBox box;
    openTool(message::kDifferentiatorBanner);
    askFunction();
    const double x0 = askNumber(message::kSlopePoint);
    std::string d;
    if (!resultShown(printedDerivativeAt(TypedFunction(), x0), d)) return;
    resultAndClosing(message::kDerivativeIs + d);
}
