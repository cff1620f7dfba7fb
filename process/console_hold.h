// A console that Windows made for the program alone (started from the Start menu or the
// Explorer) goes when the program ends, and what it printed last with it. Such a console is
// held until Enter is pressed; one shared with a shell (a Command Prompt) is left as it is.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace console_hold {

// True when the process has a console and no other process is attached to it.
inline bool ownedAlone() {
    DWORD processes[2];
    return GetConsoleWindow() != nullptr && GetConsoleProcessList(processes, 2) == 1;
}

// Brings the console to the front with the keyboard, so that the line asked is typed there.
// Not under Wine: its X11 driver moves no keyboard focus to another program's window, and
// keys typed into the window that keeps it would be dropped instead of handed to the line.
inline void bringToFront() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr) return;
    if (HWND console = GetConsoleWindow()) SetForegroundWindow(console);
}

// Ends a console line being read elsewhere, as if Enter were pressed.
inline void endPendingLine() {
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return;
    INPUT_RECORD enter[2] = {};
    for (int k = 0; k < 2; ++k) {
        enter[k].EventType = KEY_EVENT;
        enter[k].Event.KeyEvent.bKeyDown = k == 0;
        enter[k].Event.KeyEvent.wRepeatCount = 1;
        enter[k].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
        enter[k].Event.KeyEvent.uChar.UnicodeChar = L'\r';
    }
    DWORD written = 0;
    WriteConsoleInputW(in, enter, 2, &written);
    CloseHandle(in);
}

// Says "Press Enter to close this window." on the console and waits for Enter, or for the
// console to go (its close box ends the process meanwhile). Only the console's own calls,
// no allocation and no C library lock: safe while another thread is stopped anywhere.
inline void waitForEnter() {
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE out =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) return;
    static const wchar_t kSay[] = L"Press Enter to close this window.";
    DWORD written = 0;
    WriteConsoleW(out, kSay, DWORD(sizeof kSay / sizeof kSay[0] - 1), &written, nullptr);
    // Keys typed before the question are no answer to it. A line read in the console's
    // usual mode ends at Enter.
    FlushConsoleInputBuffer(in);
    SetConsoleMode(in, ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    wchar_t line[64];
    DWORD got = 0;
    while (ReadConsoleW(in, line, DWORD(sizeof line / sizeof line[0]), &got, nullptr) && got > 0 &&
           line[got - 1] != L'\n') {
    }
    CloseHandle(in);
    CloseHandle(out);
}

}  // namespace console_hold
#endif
