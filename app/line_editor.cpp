// Line editing and history for console prompts on a terminal, through libedit.
#include "line_editor.h"

#ifdef PLOTGRAPH_LINE_EDITING

#include <histedit.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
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

void clearLineHistory() {
    if (earlierLines == nullptr) return;
    HistEvent event;
    history(earlierLines, &event, H_CLEAR);
}

#else  // built without libedit: terminal lines are read as any other input

void startLineEditing() {}
bool lineEditing() { return false; }
const char* editLine(std::size_t&) { return nullptr; }
void clearLineHistory() {}

#endif
