// The console dialogue of the tools and the plotter: questions, the check of the limits, the
// report of a failure and the closing lines. Every text comes from messages.h.
#pragma once

#include <string>

#include "numerics.h"

// Two empty lines, then the banner and an empty line.
void openTool(const char* banner);
// "ENTER THE FUNCTION :", an empty line, then the function text into fun.
void askFunction();
// Writes the prompt and reads a double; a refused input is asked for again after its message.
double askNumber(const char* prompt);
// 0 when A < B; otherwise prints why and gives -1. Every caller asks for its limits again
// while it gives -1.
int verifylimits(int A, int B);
// verifylimits of both limits truncated toward zero. Limits that are not finite or whose
// truncation does not fit an int are refused here with their own message: -1, ask again.
int checkLimits(double a, double b);
// The message of limits beyond an int, then "Try Again", each with an empty line.
void refuseLimitsBeyondInt();
// Reports why a value is missing: "INVALID SYNTAX !!!" and an empty line for unreadable
// text; the red box with its message (and the message on the console) for a point or a
// domain that cannot be computed; a line for a value beyond the largest double, and for a
// result of which rounding leaves no digit known.
void reportFailure(Failure failure);
// The digits of r that are known, into shown; or, where r failed or not one digit of it is
// known, reports why and gives false.
bool resultShown(const Result& r, std::string& shown);
// Writes the result line followed by an empty line, then the closing line and an empty line.
void resultAndClosing(const std::string& result);
