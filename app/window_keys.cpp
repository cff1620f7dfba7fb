// Keys typed into the graphics window while the console asks for a line, handed to that line.
#include "window_keys.h"

#include <cstdio>

#include "canvas.h"
#include "line_editor.h"

#ifdef _WIN32
#include "console_hold.h"
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#endif

namespace {

bool taken = false;

#ifdef _WIN32
bool consoleAlone = false;

// Into the console's input, as if typed there: the console echoes and edits it.
void keyTyped(int code) {
    static HANDLE console =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return;
    const WORD key = code == '\r'   ? VK_RETURN
                     : code == '\b' ? VK_BACK
                     : code == '\t' ? VK_TAB
                     : code == 27   ? VK_ESCAPE
                                    : 0;
    INPUT_RECORD records[2] = {};
    for (int k = 0; k < 2; ++k) {
        records[k].EventType = KEY_EVENT;
        KEY_EVENT_RECORD& e = records[k].Event.KeyEvent;
        e.bKeyDown = k == 0;
        e.wRepeatCount = 1;
        e.wVirtualKeyCode = key;
        e.uChar.UnicodeChar = static_cast<WCHAR>(code);
    }
    DWORD written = 0;
    WriteConsoleInputW(console, records, 2, &written);
}
#else
// The window's keys travel through a pipe: its write end is the only thing the window's
// thread touches, and a full pipe drops a key rather than stall the window.
int keysIn = -1;
int keysOut = -1;

void keyTyped(int code) {
    const char byte = static_cast<char>(code);
    [[maybe_unused]] const ssize_t wrote = write(keysOut, &byte, 1);
}

// What the window gave of a line not yet ended, kept across reads that standard input won.
std::string typedSoFar;

// Shows a key on the console as a terminal would echo it; true when it ended the line.
bool takeKey(char key) {
    if (key == '\r') {
        std::cout << std::endl;
        return true;
    }
    if (key == '\b') {
        if (!typedSoFar.empty()) {
            typedSoFar.pop_back();
            std::cout << "\b \b" << std::flush;
        }
        return false;
    }
    if (key == 27) return false;
    typedSoFar += key;
    std::cout << key << std::flush;
    return false;
}
#endif

}  // namespace

void takeWindowKeysIntoConsole() {
#ifndef _WIN32
    int ends[2];
    if (pipe(ends) != 0) return;
    keysIn = ends[0];
    keysOut = ends[1];
    fcntl(keysOut, F_SETFL, fcntl(keysOut, F_GETFL) | O_NONBLOCK);
    fcntl(keysIn, F_SETFD, FD_CLOEXEC);
    fcntl(keysOut, F_SETFD, FD_CLOEXEC);
    alsoEditFrom(keysIn);
#else
    consoleAlone = console_hold::ownedAlone();
    SetConsoleTitleW(L"PLOT GRAPH");
#endif
    taken = true;
}

void holdConsoleBeforeEnd() {
#ifdef _WIN32
    if (!consoleAlone) return;
    std::fflush(nullptr);
    // The window goes first: what is left to read is in the console.
    canvas::closeCanvas();
    console_hold::waitForEnter();
#endif
}

ConsoleLineAsked::ConsoleLineAsked() {
    if (!taken) return;
#ifdef _WIN32
    console_hold::bringToFront();
#endif
    canvas::setTypedKeyReceiver(keyTyped);
}

ConsoleLineAsked::~ConsoleLineAsked() {
    if (taken) canvas::setTypedKeyReceiver(nullptr);
}

bool windowLineFirst(std::string& line) {
#ifdef _WIN32
    (void)line;
    return false;
#else
    if (!taken) return false;
    for (;;) {
        if (std::cin.rdbuf()->in_avail() > 0) return false;
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {keysIn, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (fds[0].revents != 0) return false;
        // One key at a time: keys typed after the end of the line wait in the pipe for the
        // next read.
        char key = 0;
        if (read(keysIn, &key, 1) == 1 && takeKey(key)) {
            line.swap(typedSoFar);
            typedSoFar.clear();
            return true;
        }
    }
#endif
}
