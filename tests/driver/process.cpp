// Running a program as a script does: POSIX fork and exec, or CreateProcess on Windows.
#include "process.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
// windows.h first: psapi.h needs its types.
#include <psapi.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace fs = std::filesystem;

namespace process {

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Only builds paths: the directory must already exist, and two runs at once need different ones,
// since the names in it are fixed.
struct Files {
    fs::path in, out, err;
    explicit Files(const std::string& dir)
        : in(fs::path(dir) / "stdin"),
          out(fs::path(dir) / "stdout"),
          err(fs::path(dir) / "stderr") {}
};

}  // namespace

#ifdef _WIN32

namespace {

// A Windows program's text output ends its lines with CR LF.
std::string withUnixLineEnds(std::string text) {
    // Compacts in place, with to trailing from: "a\r\nb" becomes "a\nb". A CR without an LF after
    // it is kept.
    size_t to = 0;
    for (size_t from = 0; from < text.size(); ++from) {
        if (text[from] == '\r' && from + 1 < text.size() && text[from + 1] == '\n') continue;
        text[to++] = text[from];
    }
    text.resize(to);
    return text;
}

// The first conversion call only measures, the second fills. Empty text returns early because
// MultiByteToWideChar fails on a length of 0.
std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring w(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), w.data(), n);
    return w;
}

// One argument as the C runtime's parser reads it back: quoted when it holds a blank or a
// quote or is empty; a backslash run doubles before a quote and before the closing quote.
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring q = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // For the argument a\"b the run is 1, so 3 backslashes precede the quote: two read back as
        // one, the third escapes the quote. Before another character the run stays as it is, so
        // C:\x keeps its single backslash.
        q.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        q += c;
    }
    // Without the doubling, a trailing backslash would escape the closing quote, and the next
    // argument would run into this one.
    q.append(2 * backslashes, L'\\');
    return q + L"\"";
}

// The parent's environment with the options' variables set, as CreateProcessW takes it.
std::wstring environmentBlock(const Options& options) {
    std::vector<std::wstring> entries;
    wchar_t* parent = GetEnvironmentStringsW();
    // The block is a row of strings, each ending in NUL, and an empty string marks its end.
    for (const wchar_t* e = parent; *e; e += wcslen(e) + 1) entries.emplace_back(e);
    FreeEnvironmentStringsW(parent);
    for (const auto& [name, value] : options.environment) {
        const std::wstring key = wide(name) + L"=";
        for (auto it = entries.begin(); it != entries.end();) {
            // Variable names ignore case on Windows. The key includes the "=", so setting PATH
            // drops Path=... but leaves PATHEXT=... alone.
            it = _wcsnicmp(it->c_str(), key.c_str(), key.size()) == 0 ? entries.erase(it) : it + 1;
        }
        entries.push_back(key + wide(value));
    }
    std::wstring block;
    for (const std::wstring& e : entries) block += e + L'\0';
    return block + L'\0';
}

// CreateProcessW passes on just the handles marked this way. The write end in runFed stays
// unmarked, so the program holds no copy of it and sees the end of its input once it is closed
// here.
HANDLE inheritable(HANDLE h) {
    SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return h;
}

HANDLE openFile(const fs::path& p, DWORD access, DWORD creation) {
    return CreateFileW(p.wstring().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Standard output as the options ask; *keep is a handle to close after the program ends.
HANDLE outputHandle(const Options& options, const Files& files, HANDLE* keep) {
    switch (options.output) {
        case Output::closedPipe: {
            HANDLE readEnd = nullptr, writeEnd = nullptr;
            CreatePipe(&readEnd, &writeEnd, nullptr, 0);
            // With no reader left, the program's writes to its output fail.
            CloseHandle(readEnd);
            return *keep = writeEnd;
        }
        case Output::unwritable:
            // Makes sure an empty file exists for OPEN_EXISTING. The handle then has read access
            // only, so writing through it fails.
            std::ofstream(files.out, std::ios::binary).flush();
            return *keep = openFile(files.out, GENERIC_READ, OPEN_EXISTING);
        case Output::file: break;
    }
    return *keep = openFile(files.out, GENERIC_WRITE, CREATE_ALWAYS);
}

// Closes the output and error handles itself, but leaves in to afterStart, which runs once the
// program has started. The timeout counts from when afterStart returns, so time spent feeding
// input is not part of it.
Result launch(const std::string& program, const std::vector<std::string>& args, HANDLE in,
              const Files& files, const Options& options, const std::function<void()>& afterStart) {
    Result r;
    HANDLE out = nullptr;
    outputHandle(options, files, &out);
    HANDLE err = openFile(files.err, GENERIC_WRITE, CREATE_ALWAYS);
    // The program's name comes first, as its argv[0]. The line must be a modifiable buffer,
    // because CreateProcessW may write into it.
    std::wstring commandLine = quoted(wide(program));
    for (const std::string& a : args) commandLine += L" " + quoted(wide(a));
    std::wstring environment = environmentBlock(options);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = inheritable(in);
    start.hStdOutput = inheritable(out);
    start.hStdError = inheritable(err);
    PROCESS_INFORMATION info{};
    const bool started =
        CreateProcessW(wide(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &start, &info);
    CloseHandle(out);
    CloseHandle(err);
    if (!started) {
        r.err = "cannot start " + program;
        return r;
    }
    CloseHandle(info.hThread);
    afterStart();
    if (WaitForSingleObject(info.hProcess, DWORD(options.timeoutSeconds) * 1000) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(info.hProcess, &code);
        r.status = int(code);
        PROCESS_MEMORY_COUNTERS memory{};
        r.peakKb = GetProcessMemoryInfo(info.hProcess, &memory, sizeof memory) &&
                           memory.PeakWorkingSetSize > 0
                       ? long(memory.PeakWorkingSetSize / 1024)
                       : -1;  // Wine reports nothing of another process
    } else {
        TerminateProcess(info.hProcess, 1);
        // Termination is asynchronous: waiting makes sure the process is gone before its files are
        // read. The status keeps the value Result starts with.
        WaitForSingleObject(info.hProcess, INFINITE);
    }
    CloseHandle(info.hProcess);
    if (options.output == Output::file) r.out = withUnixLineEnds(slurp(files.out));
    r.err = withUnixLineEnds(slurp(files.err));
    return r;
}

}  // namespace

bool InputPipe::write(const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        DWORD n = 0;
        // At most 1 MB at a time, which keeps the length within a DWORD whatever the size of data.
        const DWORD chunk = DWORD(std::min<size_t>(data.size() - done, 1 << 20));
        if (!WriteFile(reinterpret_cast<HANDLE>(handle_), data.data() + done, chunk, &n, nullptr) ||
            n == 0)
            return false;
        done += n;
    }
    return true;
}

Result run(const std::string& program, const std::vector<std::string>& args,
           const std::string& input, const std::string& workDir, const Options& options) {
    const Files files(workDir);
    // The temporary stream closes at the end of this statement, so the input is on disk before it
    // is opened for reading.
    std::ofstream(files.in, std::ios::binary) << input;
    HANDLE in = openFile(files.in, GENERIC_READ, OPEN_EXISTING);
    Result r = launch(program, args, in, files, options, [in] { CloseHandle(in); });
    return r;
}

Result runFed(const std::string& program, const std::vector<std::string>& args,
              const std::function<void(InputPipe&)>& feed, const std::string& workDir,
              const Options& options) {
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 16);
    return launch(program, args, readEnd, Files(workDir), options, [&] {
        // While a read end stayed open here, a write after the program's exit would block on a
        // full pipe instead of failing.
        CloseHandle(readEnd);
        InputPipe pipe(reinterpret_cast<intptr_t>(writeEnd));
        feed(pipe);
        // Ends the program's input; it must happen before launch waits, or a program reading to
        // the end would run into the timeout.
        CloseHandle(writeEnd);
    });
}

#else  // POSIX

namespace {

// Whether ended() came true before the timeout; it is asked every few milliseconds.
bool poll(const std::function<bool()>& ended, int timeoutSeconds) {
    // The steady clock is immune to changes of the system time. The condition is asked before the
    // deadline, so it is checked at least once even with a timeout of 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (!ended()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

Result launch(const std::string& program, const std::vector<std::string>& args, int in,
              const Files& files, const Options& options, const std::function<void()>& afterStart) {
    int out = -1;
    if (options.output == Output::closedPipe) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) == 0) {
            close(ends[0]);
            out = ends[1];
        }
    } else if (options.output == Output::unwritable) {
        // Opens normally, but writes to it fail with "No space left on device".
        out = open("/dev/full", O_WRONLY | O_CLOEXEC);
    } else {
        out = open(files.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    const int err = open(files.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The pointers borrow from program and args, which outlive the exec. The list is built before
    // the fork, and execv needs the null at its end.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The copies made by dup2 lack the close-on-exec flag, so these three survive the exec
        // while the originals close.
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (const auto& [name, value] : options.environment)
            setenv(name.c_str(), value.c_str(), 1);
        if (options.stackKb > 0) {
            // Kilobytes to bytes: 8192 becomes 8388608. Set in the child, the limit does not touch
            // the test process.
            const rlimit limit{rlim_t(options.stackKb) << 10, rlim_t(options.stackKb) << 10};
            setrlimit(RLIMIT_STACK, &limit);
        }
        if (options.addressSpaceMb > 0) {
            const rlimit limit{rlim_t(options.addressSpaceMb) << 20, rlim_t(options.addressSpaceMb)
                                                                         << 20};
            setrlimit(RLIMIT_AS, &limit);
        }
        execv(program.c_str(), argv.data());
        // Reached only if execv failed, which therefore shows as status 127 and not as "cannot
        // start". _exit skips the exit handlers and stream buffers copied from the parent.
        _exit(127);
    }
    close(out);
    close(err);
    Result r;
    if (pid < 0) {
        r.err = "cannot start " + program;
        return r;
    }
    afterStart();
    int raw = 0;
    rusage usage{};
    // With WNOHANG, wait4 returns 0 while the program runs and its pid once it has ended, filling
    // in status and resource usage in that same call.
    const bool ended =
        poll([&] { return wait4(pid, &raw, WNOHANG, &usage) == pid; }, options.timeoutSeconds);
    if (ended) {
        // A program ended by a signal gets the shell's form of status: SIGKILL, number 9, gives
        // 137.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        r.peakKb = usage.ru_maxrss;
    } else {
        kill(pid, SIGKILL);
        // Reaps the killed process, so no zombie remains and its output files are final when read
        // below.
        waitpid(pid, &raw, 0);
    }
    if (options.output == Output::file) r.out = slurp(files.out);
    r.err = slurp(files.err);
    return r;
}

}  // namespace

// Loops because a pipe may take only part of the data. It blocks while the pipe is full, and
// returns false once the reader has gone, given that runFed has SIGPIPE ignored.
bool InputPipe::write(const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(int(handle_), data.data() + done, data.size() - done);
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

Result run(const std::string& program, const std::vector<std::string>& args,
           const std::string& input, const std::string& workDir, const Options& options) {
    const Files files(workDir);
    std::ofstream(files.in, std::ios::binary) << input;
    const int in = open(files.in.c_str(), O_RDONLY | O_CLOEXEC);
    return launch(program, args, in, files, options, [in] { close(in); });
}

Result runFed(const std::string& program, const std::vector<std::string>& args,
              const std::function<void(InputPipe&)>& feed, const std::string& workDir,
              const Options& options) {
    int ends[2];  // neither end is left open in the program but as its standard input
    if (pipe2(ends, O_CLOEXEC) != 0) return Result{};
    return launch(program, args, ends[0], Files(workDir), options, [&] {
        // Leaves the program as the only reader, so that writes fail after it exits instead of
        // blocking on a full pipe.
        close(ends[0]);
        // The program may stop reading early; its end of the pipe closing is no failure here.
        const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
        // The signal is ignored only here, after the fork: an ignored signal stays ignored across
        // exec, and the program would otherwise start with it.
        InputPipe pipe(ends[1]);
        feed(pipe);
        close(ends[1]);
        std::signal(SIGPIPE, oldPipe);
    });
}

#endif

// Sends 1 MB blocks, then the rest: 2500000 bytes go as two blocks of 1048576 and one of 402848.
// An exact multiple ends with an empty write, which succeeds without a system call.
bool InputPipe::repeat(char c, size_t count) {
    const std::string block(1 << 20, c);
    for (; count >= block.size(); count -= block.size())
        if (!write(block)) return false;
    return write(block.substr(0, count));
}

}  // namespace process
