#include "window_keys.h"

#include "canvas.h"
#include "line_editor.h"

#ifdef _WIN32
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

#ifndef _WIN32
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
#endif
    taken = true;
}

ConsoleLineAsked::ConsoleLineAsked() {
#ifndef _WIN32
    if (taken) canvas::setTypedKeyReceiver(keyTyped);
#endif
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
