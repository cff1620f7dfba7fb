// Ctrl-C and Ctrl-Break in a Windows console end the program as they end any console program.
#include "console_break.h"

#include <windows.h>

namespace console_break {
namespace {

// At once, as a Ctrl-C ends a program elsewhere: every line written is out already, and exit
// handlers could wait on a lock the interrupted thread holds. Wine's own handler would end
// the program with 0, which reads as "EXIT" to a script.
BOOL WINAPI onConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;  // the system's way
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;  // not reached
}

}  // namespace

void endOnBreak() { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }

void endIfBroken() {
    DWORD modes = 0;
    if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &modes)) return;
    // Windows may end the console read before the handler's thread runs: the handler ends
    // the program within this moment if a Ctrl-C came.
    constexpr DWORD kHandlerMilliseconds = 100;
    Sleep(kHandlerMilliseconds);
}

}  // namespace console_break
