// The console dialogue: bounded line reading, numbers as whole lines, checked writes.
#include "console.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "canvas.h"
#ifdef _WIN32
#include "console_break.h"
#endif
#include "evaluator.h"
#include "exit_status.h"
#include "line_editor.h"
#include "messages.h"
#include "window_keys.h"

namespace {

constexpr std::size_t kMaxFunctionLength = sizeof(fun) - 1;

// How much of one input line is kept; the rest of a longer line is read and dropped, so that
// memory stays the same whatever is typed or piped in. Far more than a function (59
// characters) or any number a person types needs.
constexpr std::size_t kKeptLength = 256;

struct InputLine {
    char text[kKeptLength + 1];  // + 1 for the terminator getline writes
    std::size_t length = 0;
    bool tooLong = false;  // more than kKeptLength characters; text is not usable
};

void throwIfOutputFailed() {
    if (!std::cout) throw OutputFailed{errno};
}

// One line from a terminal, with editing.
bool editedLine(InputLine& line) {
    std::size_t length = 0;
    const char* text = editLine(length);
    if (text == nullptr) return false;
    line.tooLong = length > kKeptLength;
    line.length = line.tooLong ? 0 : length;
    std::memcpy(line.text, text, line.length);
    return true;
}

// One line without its end of line; false at end of input. The program may wait here, so
// the canvas first composes what it owes: the window shows the finished screen meanwhile.
bool readLine(InputLine& line) {
    canvas::flush();
    const ConsoleLineAsked asked;
    if (lineEditing()) return editedLine(line);
    std::string fromWindow;
    if (windowLineFirst(fromWindow)) {
        line.tooLong = fromWindow.size() > kKeptLength;
        line.length = line.tooLong ? 0 : fromWindow.size();
        std::memcpy(line.text, fromWindow.data(), line.length);
        return true;
    }
    std::cin.getline(line.text, sizeof line.text);
    const std::streamsize got = std::cin.gcount();
    if (std::cin.fail()) {
        if (got == 0) {  // nothing before the end of input
#ifdef _WIN32
            console_break::endIfBroken();
#endif
            return false;
        }
        // The buffer filled before the end of line: drop the rest of the line.
        std::cin.clear();
        std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        line.tooLong = true;
        line.length = 0;
        return true;
    }
    line.tooLong = false;
    // getline counts the end of line it took; the last line of the input may have none.
    line.length = static_cast<std::size_t>(std::cin.eof() ? got : got - 1);
#ifdef _WIN32
    // Text input on Windows ends at a Ctrl-Z that starts a line (typed: Ctrl-Z, Enter).
    if (line.length > 0 && line.text[0] == '\x1a') return false;
#endif
    return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

bool isControl(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

enum class NumberLine { taken, refused, beyondInt };

// Whether the number read from text lost itself below the smallest normal double: a subnormal
// value, or 0 from digits that are not all zeros ("1e-400"). "0", "0.0" and "-0" are zero.
bool underflowed(const std::string& text, double value) {
    if (value != 0) return std::fabs(value) < std::numeric_limits<double>::min();
    for (char c : text) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') return true;
    }
    return false;
}
bool underflowed(const std::string&, int) { return false; }

// A sign and digits: a whole number, whatever its size.
bool isWholeNumber(const std::string& text) {
    std::size_t k = text.size() > 1 && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (k == text.size()) return false;
    for (; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
    }
    return true;
}

// The stream's usual reading of one number, which must be the whole line but for blanks
// around it, and must not overflow or underflow. A blank line is skipped; any other refusal
// costs the line, and the caller writes its message and asks again. A whole number too large
// for an int is told apart.
template <typename T>
NumberLine readNumber(T& v) {
    for (;;) {
        InputLine line;
        if (!readLine(line)) throw EndOfInput{};
        std::size_t first = 0, end = line.length;
        while (first < end && isBlank(line.text[first])) ++first;
        while (end > first && isBlank(line.text[end - 1])) --end;
        if (!line.tooLong && first == end) continue;
        if (line.tooLong) return NumberLine::refused;
        const std::string text(line.text + first, end - first);
        std::istringstream in(text);
        T value{};
        if (in >> value && in.peek() == std::char_traits<char>::eof() &&
            !underflowed(text, value)) {
            v = value;
            return NumberLine::taken;
        }
        return std::is_integral_v<T> && isWholeNumber(text) ? NumberLine::beyondInt
                                                            : NumberLine::refused;
    }
}

}  // namespace

void attachConsole() {
#ifdef _WIN32
    // Input bytes as they come: lines are split here, CR LF or LF alike, and only a Ctrl-Z
    // that starts a line ends the input (the C library's text mode would end it at any).
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    // Every line written is flushed by itself, so nothing depends on sharing stdio's buffers;
    // without them std::cin reads in blocks, which matters for a long line piped in.
    std::ios_base::sync_with_stdio(false);
    startLineEditing();
}

void consoleLine(const std::string& text) {
    errno = 0;
    std::cout << text << std::endl;
    throwIfOutputFailed();
}

void consoleEndLines(int n) {
    errno = 0;
    for (int k = 0; k < n; ++k) std::cout << std::endl;
    throwIfOutputFailed();
}

std::string formatNumber(double v) {
    // The stream would print a NaN with its sign bit as "-nan"; one spelling reads better.
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    std::ostringstream out;
    out << v;
    return out.str();
}

void resetConsoleInput() {
    std::cin.clear();
    clearLineHistory();
}

void readFunction() {
    for (;;) {
        InputLine line;
        if (!readLine(line)) throw EndOfInput{};
        if (line.length > 0 && line.text[line.length - 1] == '\r') --line.length;
        if (line.tooLong || line.length > kMaxFunctionLength) {
            consoleLine(message::kFunctionTooLong);
            continue;
        }
        const char* const end = line.text + line.length;
        if (std::find_if(static_cast<const char*>(line.text), end, isControl) != end) {
            consoleLine(message::kFunctionControlCharacter);
            continue;
        }
        std::memcpy(fun, line.text, line.length);
        fun[line.length] = '\0';
        return;
    }
}

bool readDouble(double& v) {
    if (readNumber(v) == NumberLine::taken) return true;
    consoleLine(message::kNotANumber);
    return false;
}

bool readInt(int& v) {
    if (readNumber(v) == NumberLine::taken) return true;
    consoleLine(message::kNotAWholeNumber);
    return false;
}

bool readInt(int& v, bool& beyondInt) {
    const NumberLine read = readNumber(v);
    beyondInt = read == NumberLine::beyondInt;
    if (read == NumberLine::refused) consoleLine(message::kNotAWholeNumber);
    return read == NumberLine::taken;
}
