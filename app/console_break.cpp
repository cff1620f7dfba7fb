#include "console_break.h"

#include <windows.h>

namespace console_break {
namespace {

HANDLE broken = nullptr;  // set once a Ctrl-C or Ctrl-Break came

// At once, as a Ctrl-C ends a program elsewhere: every line written is out already, and exit
// handlers could wait on a lock the interrupted thread holds. Wine's own handler would end
// the program with 0, which reads as "EXIT" to a script.
[[noreturn]] void end() {
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    ExitProcess(STATUS_CONTROL_C_EXIT);  // not reached
}

BOOL WINAPI onConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;  // the system's way
    SetEvent(broken);
    end();
}

}  // namespace

void endOnBreak() {
    broken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (broken != nullptr) SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void endIfBroken() {
    DWORD modes = 0;
    if (broken == nullptr || !GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &modes)) return;
    // Windows may end the console read before the handler's thread runs: give it a moment.
    constexpr DWORD kHandlerMilliseconds = 100;
    if (WaitForSingleObject(broken, kHandlerMilliseconds) == WAIT_OBJECT_0) end();
}

}  // namespace console_break
