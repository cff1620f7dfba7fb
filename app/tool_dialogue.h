// Console steps shared by the four computing tools.
#pragma once

#include <string>

// Two empty lines, then the banner and an empty line.
void openTool(const char* banner);
// "ENTER THE FUNCTION :", an empty line, then the function text into fun.
void askFunction();
// Writes the prompt and reads a double; a refused input is asked for again after its message.
double askNumber(const char* prompt);
// verifylimits of both limits truncated toward zero. Limits that are not finite or whose
// truncation does not fit an int are refused here with their own message: -1, ask again.
int checkLimits(double a, double b);
// A value of valf, checked right after that call, usable by a tool that ends on any failure:
// 1 shows the error box with domainMessage, 2 writes "INVALID SYNTAX !!!"; both give false.
bool usableValue(double v, const char* domainMessage);
// Writes "INVALID SYNTAX !!!" and an empty line.
void invalidSyntax();
// Writes the result line followed by an empty line, then the closing line and an empty line.
void resultAndClosing(const std::string& result);
