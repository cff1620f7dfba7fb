// The terminal's modes remembered at start and put back on every way out of the program.
#include "terminal_modes.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace terminal {
namespace {

termios savedModes{};
volatile sig_atomic_t saved = 0;

// The signals whose default action ends the process. During a console read the line editor
// takes Ctrl-C and the like first; it puts the terminal back itself and passes them on here.
constexpr int kFatalSignals[] = {SIGHUP,  SIGINT, SIGQUIT, SIGTERM, SIGABRT,
                                 SIGSEGV, SIGBUS, SIGFPE,  SIGILL};
constexpr size_t kCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
struct sigaction previous[kCount];

void onFatalSignal(int signal) {
    restoreModes();
    // What was there before takes the signal once this handler returns (it stays blocked
    // until then): the default ends the process, a sanitizer's handler reports first.
    for (size_t k = 0; k < kCount; ++k) {
        if (kFatalSignals[k] == signal) sigaction(signal, &previous[k], nullptr);
    }
    raise(signal);
}

void restoreAtExit() { restoreModes(); }

bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace

void keepModes() {
    static bool kept = false;
    if (kept) return;
    kept = true;
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &savedModes) != 0) return;
    saved = 1;
    std::atexit(restoreAtExit);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    for (size_t k = 0; k < kCount; ++k) {
        sigaction(kFatalSignals[k], nullptr, &previous[k]);
        // An ignored signal stays ignored (Ctrl-C for a job started in the background).
        const bool ignored =
            !(previous[k].sa_flags & SA_SIGINFO) && previous[k].sa_handler == SIG_IGN;
        if (!ignored) sigaction(kFatalSignals[k], &action, nullptr);
    }
}

bool restoreModes() {
    if (!saved) return false;
    // A job in the background would be stopped (SIGTTOU) for setting the modes of its
    // controlling terminal on its way out; the modes are not its to set then anyway.
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    if (foreground != -1 && foreground != getpgrp()) return false;
    termios now{};
    if (tcgetattr(STDIN_FILENO, &now) == 0 && sameModes(now, savedModes)) return false;
    return tcsetattr(STDIN_FILENO, TCSANOW, &savedModes) == 0;
}

}  // namespace terminal
