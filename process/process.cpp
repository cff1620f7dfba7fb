// The process as every program's entry sets it up.
#include "process.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include "console_break.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "exit_status.h"

namespace process {
namespace {

const char* program = "plotgraph";

void endOnOutOfMemory() {
    std::set_terminate([] {
        static std::atomic<bool> ending{false};
        bool outOfMemory = false;
        try {
            if (std::current_exception()) std::rethrow_exception(std::current_exception());
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        } catch (const std::system_error& e) {
            // A thread the system could not start: out of memory or of processes.
            outOfMemory = e.code() == std::errc::resource_unavailable_try_again;
        } catch (...) {
        }
        if (!outOfMemory) std::abort();
        // One line, however many threads run out at once; the others wait until it is out.
        // Nothing here allocates: there may be no memory for it.
        static std::atomic<int> line{0};  // 0 not yet written, 1 being written, 2 written
        int none = 0;
        if (line.compare_exchange_strong(none, 1)) {
            std::fputs(program, stderr);
            std::fputs(": memory ran out\n", stderr);
            line.store(2);
        } else {
            while (line.load() != 2) std::this_thread::yield();
        }
        // The exit handlers (the terminal's modes put back) run once; a failure among them
        // ends the program at once.
        if (ending.exchange(true)) std::_Exit(exit_status::kOutOfMemory);
        std::exit(exit_status::kOutOfMemory);
    });
}

void occupyClosedStandardDescriptors() {
#ifndef _WIN32
    // (A Windows console program's C runtime keeps its three descriptors whatever it was
    // given, so nothing can be opened on them there.)
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The read end of a pipe without a writer: reads give the end of input, writes fail.
        int ends[2];
        if (pipe(ends) != 0) return;
        close(ends[1]);
        if (ends[0] != fd) {
            dup2(ends[0], fd);
            close(ends[0]);
        }
    }
#endif
}

}  // namespace

const char* programName() { return program; }

void setUp(const char* name) {
    occupyClosedStandardDescriptors();
    program = name;
    endOnOutOfMemory();
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef _WIN32
    console_break::endOnBreak();
#endif
}

}  // namespace process
