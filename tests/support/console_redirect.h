// Points std::cin at a script and std::cout at a buffer for one in-process run of the
// application, and puts both back however the run ends.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

class ConsoleRedirect {
public:
    explicit ConsoleRedirect(const std::string& input)
        : in_(input), oldIn_(std::cin.rdbuf(in_.rdbuf())), oldOut_(std::cout.rdbuf(out_.rdbuf())) {
        std::cin.clear();
    }
    ~ConsoleRedirect() {
        std::cin.rdbuf(oldIn_);
        std::cout.rdbuf(oldOut_);
        std::cin.clear();
        std::cout.clear();  // a failed write must not silence what follows
    }
    ConsoleRedirect(const ConsoleRedirect&) = delete;
    ConsoleRedirect& operator=(const ConsoleRedirect&) = delete;

    std::string transcript() const { return out_.str(); }

    // Starts over with new input and an empty transcript, both streams' states cleared.
    void restart(const std::string& input) {
        in_.str(input);
        in_.clear();
        out_.str("");
        out_.clear();
        std::cin.clear();
        std::cout.clear();
    }

private:
    std::istringstream in_;
    std::ostringstream out_;
    std::streambuf* oldIn_;
    std::streambuf* oldOut_;
};
