#include "console.h"

#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <sstream>

#include "canvas.h"
#include "evaluator.h"

namespace {

constexpr std::size_t kMaxFunctionLength = sizeof(fun) - 1;

// A number read with >> leaves the rest of its line (at least the end of line) unread; the
// next function text must be the line typed after its prompt, not that remainder.
bool numberLinePending = false;

void discardRestOfLine() { std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

// The stream's usual reading, shared by both number types. A refused input costs the rest
// of its line, so that the caller's next prompt waits for a new line.
template <typename T>
bool readNumber(T& v, const char* refusal) {
    canvas::flush();
    T value{};
    if (std::cin >> value) {
        v = value;
        numberLinePending = true;
        return true;
    }
    if (std::cin.eof()) throw EndOfInput{};
    std::cin.clear();
    discardRestOfLine();
    numberLinePending = false;
    consoleLine(refusal);
    return false;
}

}  // namespace

void consoleLine(const std::string& text) { std::cout << text << std::endl; }

void consoleEndLines(int n) {
    for (int k = 0; k < n; ++k) std::cout << std::endl;
}

std::string formatNumber(double v) {
    // The stream would print a NaN with its sign bit as "-nan"; one spelling reads better.
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    std::ostringstream out;
    out << v;
    return out.str();
}

void resetConsoleInput() { numberLinePending = false; }

void readFunction() {
    canvas::flush();
    if (numberLinePending) {
        discardRestOfLine();
        numberLinePending = false;
        if (!std::cin) throw EndOfInput{};
    }
    for (;;) {
        std::string line;
        if (!std::getline(std::cin, line)) throw EndOfInput{};
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() <= kMaxFunctionLength) {
            std::memcpy(fun, line.data(), line.size());
            fun[line.size()] = '\0';
            return;
        }
        consoleLine("THE FUNCTION IS TOO LONG (AT MOST 59 CHARACTERS), PLEASE ENTER IT AGAIN :");
    }
}

bool readDouble(double& v) { return readNumber(v, "NOT A VALID NUMBER, PLEASE TYPE IT AGAIN"); }

bool readInt(int& v) { return readNumber(v, "NOT A VALID WHOLE NUMBER, PLEASE TYPE IT AGAIN"); }
