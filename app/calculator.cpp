// CALCULATOR: the value of the typed function at a typed point.
#include <string>

#include "console.h"
#include "known_digits.h"
#include "messages.h"
#include "numerics.h"
#include "precise_value.h"
#include "tool_dialogue.h"
#include "tools.h"
#include "widgets.h"

namespace {

// The digits of the value at x that are known: the double's own where its bound supports six,
// else from the text evaluated again in wider precision. Empty where none can be had.
std::string knownValueDigits(const TypedFunction& f, double x, const Result& u) {
    if (sixDigitsKnown(u.value, u.error)) return formatNumber(u.value);
    const Known again = knownValue(f.program(), x);
    return knownDigits(again.value, again.error);
}

}  // namespace

void calculator() {
    ConsolePromptBox box;
    openTool(message::kCalculatorBanner);
    askFunction();
    const double x0 = askNumber(message::kValuePoint);
    const TypedFunction f;
    const Result u = sampleAt(f, x0, Failure::point);
    if (u.failure == Failure::unreadable || u.failure == Failure::tooLarge) {
        reportFailure(u.failure);
        return;
    }
    std::string value = formatNumber(u.value);
    if (u.ok()) {
        value = knownValueDigits(f, x0, u);
        if (value.empty()) {
            reportFailure(Failure::point);
            return;
        }
    }
    // A value that is not a number gets the box, and its line all the same.
    reportFailure(u.failure);
    resultAndClosing(message::kValueAtPoint + formatNumber(x0) + message::kValueIs + value);
}
