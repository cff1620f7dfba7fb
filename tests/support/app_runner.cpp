// Runs of the application with a scripted user.
#include "app_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <thread>
#include <utility>

#include "backends/headless.h"
#include "canvas.h"
#include "console.h"
#include "console_redirect.h"
#include "graphics.h"
#include "menu.h"

namespace support {

namespace {

// Thrown from the surface's wait for a press when no scripted press is left, to end the
// run where it stands.
struct PressesExhausted {};

// The canvas's census of its registry goes to std::cout; read it from a stream of its own.
int registeredSprites() {
    std::ostringstream census;
    std::streambuf* console = std::cout.rdbuf(census.rdbuf());
    canvas::spriteStatus();  // "Count: n", then one line per sprite
    std::cout.rdbuf(console);
    return std::stoi(census.str().substr(census.str().find(' ') + 1));
}

// Console input handed over one line at a time; before each line, when the program would
// block on the console, the callback runs.
class LineByLine : public std::streambuf {
public:
    LineByLine(const std::string& text, std::function<void()> beforeLine)
        : text_(text), beforeLine_(std::move(beforeLine)) {}

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        beforeLine_();
        if (next_ >= text_.size()) return traits_type::eof();
        const size_t end = std::min(text_.find('\n', next_), text_.size() - 1) + 1;
        char* base = &text_[next_];
        setg(base, base, base + (end - next_));
        next_ = end;
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string text_;
    size_t next_ = 0;
    std::function<void()> beforeLine_;
};

// Stands in for the window's thread: due to present every 200 microseconds.
class PresentingWindow {
public:
    PresentingWindow()
        : thread_([this] {
              while (!stop_) {
                  presentdue().store(true);
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
          }) {}
    ~PresentingWindow() {
        stop_ = true;
        thread_.join();
        presentdue().store(false);
    }
    PresentingWindow(const PresentingWindow&) = delete;
    PresentingWindow& operator=(const PresentingWindow&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Clears the surface's hooks when a run ends, however it ends: they refer to its record.
struct HooksCleared {
    ~HooksCleared() {
        headless::setDelayHook({});
        headless::setExhaustedHook({});
    }
};

}  // namespace

App::App() { headless::reset(); }

App::~App() {
    canvas::closeCanvas();
    headless::reset();
}

Outcome App::run(const std::vector<Press>& presses, const std::string& input) {
    return record(presses, input, plotgraphMain);
}

Outcome App::runPart(const std::vector<Press>& presses, const std::string& input,
                     const std::function<void()>& part) {
    return record(presses, input, [&part] {
        resetConsoleInput();
        canvas::initCanvas("PLOT GRAPH", kWindowWidth, kWindowHeight);
        part();
        return 0;
    });
}

Outcome App::record(const std::vector<Press>& presses, const std::string& input,
                    const std::function<int()>& program) {
    Outcome r;
    HooksCleared cleared;
    const auto shown = [this] { return framesAsTheyStand ? captureAsItIs() : capture(); };
    headless::setScriptedPresses(presses);
    headless::setExhaustedHook([&r, &shown] {
        r.lastWait = shown();
        r.spritesAtLastWait = registeredSprites();
        throw PressesExhausted{};
    });
    headless::setDelayHook([this, &r, &shown](int ms) {
        r.pauses.push_back({ms, headless::nowMs(), shown()});
        if (duringPause) duringPause();
    });
    {
        ConsoleRedirect console(input);
        LineByLine lines(input, [&r, &shown] { r.consoleWaits.push_back(shown()); });
        if (watchConsole) std::cin.rdbuf(&lines);  // put back by the redirection
        std::unique_ptr<PresentingWindow> window;
        if (windowPresenting) window = std::make_unique<PresentingWindow>();
        try {
            r.status = program();
        } catch (const PressesExhausted&) {
            r.exhausted = true;
        }
        window.reset();
        r.transcript = console.transcript();
    }
    r.end = capture();
    r.pressesLeft = headless::scriptedPressesLeft();
    r.endMs = headless::nowMs();
    return r;
}

}  // namespace support
