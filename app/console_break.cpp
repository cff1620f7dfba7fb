#include "console_break.h"

#include <windows.h>

namespace console_break {
namespace {

HANDLE broken = nullptr;  // set once a Ctrl-C or Ctrl-Break came

BOOL WINAPI onConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;  // the system's way
    SetEvent(broken);
    // Wine's own handler would end the program with 0, which reads as "EXIT" to a script.
    ExitProcess(STATUS_CONTROL_C_EXIT);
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
    if (WaitForSingleObject(broken, kHandlerMilliseconds) == WAIT_OBJECT_0)
        ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace console_break
