// The console dialogue every tool and the plotter share.
#include "tool_dialogue.h"

#include "console.h"
#include "known_digits.h"
#include "messages.h"
#include "widgets.h"

namespace {

void lineAndEmptyLine(const char* text) {
    consoleLine(text);
    consoleEndLines(1);
}

}  // namespace

void openTool(const char* banner) {
    consoleEndLines(2);
    lineAndEmptyLine(banner);
}

void askFunction() {
    lineAndEmptyLine(message::kEnterFunction);
    readFunction();
}

// The prompt is written again on each round, so a refused input is followed by the same question;
// the loop ends only when readDouble accepts a number.
double askNumber(const char* prompt) {
    double v = 0;
    do {
        consoleLine(prompt);
    } while (!readDouble(v));
    return v;
}

int verifylimits(int A, int B) {
    if (A < B) return 0;
    if (A == B) {
        lineAndEmptyLine(message::kEqualLimits);
    } else {
        lineAndEmptyLine(message::kUnderline);
        lineAndEmptyLine(message::kReversedLimits);
        lineAndEmptyLine(message::kUnderline);
    }
    lineAndEmptyLine(message::kTryAgain);
    return -1;
}

namespace {

// Truncation toward zero is defined only when the result fits an int.
bool truncatesToInt(double v) { return v > -2147483649.0 && v < 2147483648.0; }

}  // namespace

void refuseLimitsBeyondInt() {
    lineAndEmptyLine(message::kLimitsBeyondInt);
    lineAndEmptyLine(message::kTryAgain);
}

int checkLimits(double a, double b) {
    // This test comes before the casts because converting a double that does not fit an int is
    // undefined. A NaN fails both comparisons in truncatesToInt, so it is refused here too.
    if (!truncatesToInt(a) || !truncatesToInt(b)) {
        refuseLimitsBeyondInt();
        return -1;
    }
    // The limits are compared as whole numbers: 2.2 and 2.9 both become 2 and are reported as
    // equal, while 1.9 and 2.1 become 1 and 2 and pass.
    return verifylimits(static_cast<int>(a), static_cast<int>(b));
}

// The two errorBox cases hold the caller for the 5 seconds the box is shown; errorBox also writes
// the console line itself. The other cases write to the console and return at once.
void reportFailure(Failure failure) {
    switch (failure) {
        case Failure::none: break;
        case Failure::unreadable: lineAndEmptyLine(message::kInvalidSyntax); break;
        case Failure::point: errorBox(message::kCheckPoint); break;
        case Failure::domain: errorBox(message::kCheckDomain); break;
        case Failure::tooLarge: lineAndEmptyLine(message::kTooLarge); break;
        case Failure::unknown: lineAndEmptyLine(message::kNoDigitKnown); break;
    }
}

// When r failed, shown keeps its old text; when no digit is known it is left empty. Use it only
// after true.
bool resultShown(const Result& r, std::string& shown) {
    if (!r.ok()) {
        reportFailure(r.failure);
        return false;
    }
    shown = knownDigits(r.value, r.error);
    if (shown.empty()) {
        reportFailure(Failure::unknown);
        return false;
    }
    return true;
}

void resultAndClosing(const std::string& result) {
    consoleLine(result);
    consoleEndLines(1);
    lineAndEmptyLine(message::kThankYou);
}
