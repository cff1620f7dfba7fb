// Runs of the application with a scripted user.
#include "app_runner.h"

#include <iostream>
#include <sstream>

#include "canvas.h"
#include "console.h"
#include "console_redirect.h"
#include "headless.h"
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
    headless::setScriptedPresses(presses);
    headless::setExhaustedHook([&r] {
        r.lastWait = capture();
        r.spritesAtLastWait = registeredSprites();
        throw PressesExhausted{};
    });
    headless::setDelayHook([this, &r](int ms) {
        r.pauses.push_back({ms, headless::nowMs(), capture()});
        if (duringPause) duringPause();
    });
    {
        ConsoleRedirect console(input);
        try {
            r.status = program();
        } catch (const PressesExhausted&) {
            r.exhausted = true;
        }
        r.transcript = console.transcript();
    }
    r.end = capture();
    r.pressesLeft = headless::scriptedPressesLeft();
    r.endMs = headless::nowMs();
    return r;
}

}  // namespace support
