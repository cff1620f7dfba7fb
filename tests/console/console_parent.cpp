// A parent in a real console, as a command shell is for a program it runs: it starts a
// program on the console's input with its output and error output in files, outlives a
// Ctrl-C or Ctrl-Break the program gets (a shell ignores them while it waits), and writes
// what it saw into a directory:
//
//     console-parent DIR "COMMAND LINE"
//
// DIR\out.txt, DIR\err.txt   the program's output and error output
// DIR\screen.txt             the console's rows down to its cursor, as it shows them then
//                            (the program's own output is not among them)
// DIR\status.txt             "status S" (the program's exit status, in hex), then
//                            "modes same" or "modes changed" (the console's input modes
//                            before and after the program)
// DIR\line.txt               the next line typed in the console after the program ended:
//                            the console still reads lines
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// (Wine's command shell ends on a Ctrl-C meant for the program it runs, so it cannot serve.)
BOOL WINAPI outliveBreaks(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

HANDLE createFile(const std::wstring& path) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool writeFile(const std::wstring& path, const std::string& text) {
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}

// The console's rows from the top to the cursor's, each without its trailing spaces.
std::string consoleText() {
    HANDLE out =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    std::string text;
    if (out == INVALID_HANDLE_VALUE) return text;
    if (GetConsoleScreenBufferInfo(out, &info)) {
        std::wstring row(size_t(info.dwSize.X), L' ');
        for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
            DWORD got = 0;
            ReadConsoleOutputCharacterW(out, &row[0], DWORD(row.size()), COORD{0, y}, &got);
            std::wstring line = row.substr(0, got);
            line.erase(line.find_last_not_of(L' ') + 1);
            for (wchar_t c : line) text += c < 0x80 ? char(c) : '?';
            text += '\n';
        }
    }
    CloseHandle(out);
    return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: console-parent DIR \"COMMAND LINE\"\n", stderr);
        return 2;
    }
    const std::wstring dir = argv[1];
    std::wstring commandLine = argv[2];
    SetConsoleCtrlHandler(outliveBreaks, TRUE);

    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD modesBefore = 0;
    if (!GetConsoleMode(input, &modesBefore)) {
        std::fputs("console-parent: the input is not a console\n", stderr);
        return 2;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = createFile(dir + L"\\out.txt");
    startup.hStdError = createFile(dir + L"\\err.txt");
    PROCESS_INFORMATION process{};
    if (startup.hStdOutput == INVALID_HANDLE_VALUE || startup.hStdError == INVALID_HANDLE_VALUE ||
        !CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "console-parent: cannot start the program (error %lu)\n",
                     GetLastError());
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    DWORD modesAfter = 0;
    GetConsoleMode(input, &modesAfter);
    char text[64];
    std::snprintf(text, sizeof text, "status %lx\nmodes %s\n", status,
                  modesAfter == modesBefore ? "same" : "changed");
    // Before the status, which tells the waiting test that the rest is there.
    if (!writeFile(dir + L"\\screen.txt", consoleText())) return 1;
    if (!writeFile(dir + L"\\status.txt", text)) return 1;

    char line[256];
    DWORD got = 0;
    if (!ReadFile(input, line, sizeof line, &got, nullptr)) return 1;
    return writeFile(dir + L"\\line.txt", std::string(line, got)) ? 0 : 1;
}
