// Line editing and history for console prompts on a terminal, through libedit.
#include "line_editor.h"

#ifdef PLOTGRAPH_LINE_EDITING

#include <histedit.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cwchar>
#include <iostream>
#include <string>

namespace {

constexpr int kHistorySize = 500;

EditLine* editor = nullptr;
History* earlierLines = nullptr;
std::streambuf* terminalInput = nullptr;  // std::cin's buffer when editing was turned on

// The dialogue writes each prompt as a line of its own before the read.
const char* noPrompt(EditLine*) { return ""; }

// Ctrl-Z stops a program only where a shell can start it again. In a session of its own (a
// terminal window opened for it, tmux new-session), where its process group is the
// session's, the kernel drops the stop, but the editor has already been interrupted and the
// typed line is lost as if the input had ended. There the signal is held back: the key does
// nothing.
void holdBackSuspendWithoutJobControl() {
    if (getpgrp() != getsid(0)) return;
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    pthread_sigmask(SIG_BLOCK, &suspend, nullptr);
}

int otherKeys = -1;  // alsoEditFrom's descriptor

// libedit's reader, but for a second source of keys: a key from either comes as it arrives.
// Terminal bytes are decoded in the locale's encoding, as libedit's own reader does; the
// other source gives single ASCII bytes. 1: a character, 0: end of input, -1: error.
int readKey(EditLine*, wchar_t* out) {
    std::mbstate_t state{};
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {otherKeys, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;  // a resize, or back from a stop: libedit redrew
            *out = L'\0';
            return -1;
        }
        char byte = 0;
        if ((fds[1].revents & POLLIN) != 0 && read(otherKeys, &byte, 1) == 1) {
            *out = static_cast<wchar_t>(static_cast<unsigned char>(byte));
            return 1;
        }
        if (fds[0].revents == 0) continue;
        const ssize_t got = read(STDIN_FILENO, &byte, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            *out = L'\0';
            return got == 0 ? 0 : -1;
        }
        wchar_t wide = 0;
        const std::size_t used = std::mbrtowc(&wide, &byte, 1, &state);
        if (used == static_cast<std::size_t>(-2)) continue;  // more bytes of one character
        if (used == static_cast<std::size_t>(-1)) {
            state = std::mbstate_t{};
            wide = static_cast<wchar_t>(static_cast<unsigned char>(byte));
        }
        *out = wide;
        return 1;
    }
}

bool blank(const char* text, std::size_t length) {
    for (std::size_t k = 0; k < length; ++k) {
        if (text[k] != ' ' && text[k] != '\t' && text[k] != '\r') return false;
    }
    return true;
}

}  // namespace

void startLineEditing() {
    if (editor != nullptr || !isatty(STDIN_FILENO)) return;
    FILE* echo = isatty(STDOUT_FILENO) ? stdout : isatty(STDERR_FILENO) ? stderr : nullptr;
    if (echo == nullptr) return;
    editor = el_init("plotgraph", stdin, echo, stderr);
    if (editor == nullptr) return;
    earlierLines = history_init();
    HistEvent event;
    history(earlierLines, &event, H_SETSIZE, kHistorySize);
    history(earlierLines, &event, H_SETUNIQUE, 1);
    el_set(editor, EL_EDITOR, "emacs");
    el_set(editor, EL_PROMPT, noPrompt);
    el_set(editor, EL_HIST, history, earlierLines);
    // Ctrl-C and the like restore the terminal before they end the program.
    el_set(editor, EL_SIGNAL, 1);
    el_source(editor, nullptr);  // the user's ~/.editrc, if any
    terminalInput = std::cin.rdbuf();
    holdBackSuspendWithoutJobControl();
}

bool lineEditing() { return editor != nullptr && std::cin.rdbuf() == terminalInput; }

const char* editLine(std::size_t& length) {
    int count = 0;
    const char* text = el_gets(editor, &count);
    if (text == nullptr || count <= 0) return nullptr;
    length = static_cast<std::size_t>(count);
    if (text[length - 1] == '\n') --length;
    if (!blank(text, length)) {
        HistEvent event;
        history(earlierLines, &event, H_ENTER, std::string(text, length).c_str());
    }
    return text;
}

void alsoEditFrom(int fd) {
    otherKeys = fd;
    if (editor != nullptr) el_set(editor, EL_GETCFN, readKey);
}

void clearLineHistory() {
    if (earlierLines == nullptr) return;
    HistEvent event;
    history(earlierLines, &event, H_CLEAR);
}

#else  // built without libedit: terminal lines are read as any other input

void startLineEditing() {}
bool lineEditing() { return false; }
const char* editLine(std::size_t&) { return nullptr; }
void alsoEditFrom(int) {}
void clearLineHistory() {}

#endif
