// Every text of the console dialogue and of its boxes, as the user sees it: spelling, spaces
// and all. The labels of the screens' buttons and of the plot stay with their layout.
#pragma once

namespace message {

// Opening of each computing tool.
inline constexpr char kIntegratorBanner[] = "YOU CHOSE THE INTEGRATOR !";
inline constexpr char kDifferentiatorBanner[] = "YOU CHOSE THE DIFERENTIATOR ! ";
inline constexpr char kArcLengthBanner[] = "YOU CHOSE CURVE LENGTH FINDER !";
inline constexpr char kCalculatorBanner[] = "YOU CHOSE THE CALCULATOR ! ";

// Questions.
inline constexpr char kEnterFunction[] = "ENTER THE FUNCTION :";
inline constexpr char kLowerLimit[] = "Enter the Lower Limit 'a' :";
inline constexpr char kUpperLimit[] = "Enter the Upper Limit 'b' :";
inline constexpr char kSlopePoint[] =
    "Enter the value of x at which derivative is to be found out:";
inline constexpr char kValuePoint[] = "Enter the value of x at which value is to be found out:";

// Answers, each followed by its number (the calculator's by the point, kValueIs, the value).
inline constexpr char kIntegralIs[] = "Integral of the given function is :";
inline constexpr char kDerivativeIs[] = "Derivative of the given function is: ";
inline constexpr char kLengthIs[] = "The length of the given curve is: ";
inline constexpr char kValueAtPoint[] = "Value of function at point : ";
inline constexpr char kValueIs[] = "  is:  ";
inline constexpr char kPlotting[] = "YOUR GRAPH IS BEIING PLOTTED ON THE 'PLOT GRAPH' WINDOW";
inline constexpr char kThankYou[] = "THANKYOU FOR USING OUR PROGRAM!";

// Values that cannot be used: a line on the console, and for the last two the red box too.
inline constexpr char kInvalidSyntax[] = "INVALID SYNTAX !!!";
inline constexpr char kCheckDomain[] = "PLEASE CHECK YOUR DOMAIN AND GIVE A PROPER DOMAIN !!!";
inline constexpr char kCheckPoint[] = "PLEASE CHECK THE POINT AND GIVE A PROPER ONE !!!";
// Results that cannot be printed right: a line on the console.
inline constexpr char kTooLarge[] = "THE RESULT IS TOO LARGE TO BE SHOWN (BEYOND 1.79769e+308) !!!";
inline constexpr char kNoDigitKnown[] =
    "ROUNDING ERRORS SWAMP THE RESULT: NOT ONE OF ITS DIGITS IS KNOWN !!!";

// Limits that are refused; kTryAgain follows each refusal.
inline constexpr char kEqualLimits[] = "!!!  Are you Kidding  !!!";
inline constexpr char kUnderline[] = "____________________________________";
inline constexpr char kReversedLimits[] = "Upper Limit is less than Lower Limit";
inline constexpr char kLimitsBeyondInt[] =
    "PLEASE GIVE LIMITS BETWEEN -2147483648 AND 2147483647 !!!";
inline constexpr char kIntervalTooLong[] = "The interval is too long: b - a may be at most ";
inline constexpr char kTryAgain[] = "Try Again";

// Typed lines that are refused and asked for again.
inline constexpr char kFunctionTooLong[] =
    "THE FUNCTION IS TOO LONG (AT MOST 59 CHARACTERS), PLEASE ENTER IT AGAIN :";
inline constexpr char kFunctionControlCharacter[] =
    "THE FUNCTION HOLDS A CONTROL CHARACTER, PLEASE ENTER IT AGAIN :";
inline constexpr char kNotANumber[] = "NOT A VALID NUMBER, PLEASE TYPE IT AGAIN";
inline constexpr char kNotAWholeNumber[] = "NOT A VALID WHOLE NUMBER, PLEASE TYPE IT AGAIN";

// The boxes in the window.
inline constexpr char kGoToConsole[] = "PLEASE GO TO CONSOLE TO ENTER THE FUNCTION";
inline constexpr char kOk[] = "OK";

}  // namespace message
