// DIFFERENTIATOR: the derivative of the typed function at a typed point.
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
    const Result d = derivativeAt(TypedFunction(), x0);
    if (!d.ok()) {
        reportFailure(d.failure);
        return;
    }
    resultAndClosing(message::kDerivativeIs + formatNumber(d.value));
}
