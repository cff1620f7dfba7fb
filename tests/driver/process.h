// A program run as a user's script runs it: its arguments, a few environment variables, the
// console input from a file or fed through a pipe, standard output and error into files, and
// a timeout. POSIX processes (fork, exec) or Windows ones (CreateProcess).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace process {

// What the program's standard output is.
enum class Output {
    file,        // a file, read back into Result::out
    closedPipe,  // a pipe whose reader has gone
    unwritable,  // where every write fails: /dev/full on POSIX, a file opened only for
                 // reading on Windows
};

struct Options {
    std::vector<std::pair<std::string, std::string>> environment;  // added to the program's
    int timeoutSeconds = 120;  // then the program is killed, and the status is -1
    Output output = Output::file;
    // POSIX only (a Windows program's stack size is fixed when it is linked, and its address
    // space cannot be limited for one run): limits of the program's stack and address space,
    // none when 0.
    long stackKb = 0;
    long addressSpaceMb = 0;
};

struct Result {
    int status = -1;  // the exit status; 128 + the signal on POSIX; -1 when it timed out
    // Standard output and error; Windows line ends (CR LF) read as "\n".
    std::string out;
    std::string err;
    long peakKb = 0;  // the program's peak resident memory; -1 where it cannot be read
};

// The writing end of the pipe the program reads its console from.
class InputPipe {
public:
    // False once the program has stopped reading (it ended, or closed its input).
    bool write(const std::string& data);
    bool repeat(char c, size_t count);

    explicit InputPipe(intptr_t handle) : handle_(handle) {}

private:
    intptr_t handle_;
};

// The program with its console input read from a file holding input. Its files (stdin,
// stdout, stderr) are made in workDir.
Result run(const std::string& program, const std::vector<std::string>& args,
           const std::string& input, const std::string& workDir, const Options& options = {});

// The program with its console input written into a pipe by feed, which may stop early.
Result runFed(const std::string& program, const std::vector<std::string>& args,
              const std::function<void(InputPipe&)>& feed, const std::string& workDir,
              const Options& options = {});

}  // namespace process
