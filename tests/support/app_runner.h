// The application in this process, driven as a user would: presses scripted on the headless
// surface, console lines on std::cin, and what it did recorded (the console transcript, every
// pause with the picture shown at its start, the screen it was left waiting on, and on request
// the picture shown whenever it waited for a console line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame.h"
#include "screen_constants.h"

namespace support {

// One pause of the canvas (canvas::wait), seen at its start.
struct Pause {
    int ms = 0;
    int64_t at = 0;  // virtual clock at its start, in milliseconds
    Frame shown;     // the shown page at its start
};

// What one run did.
struct Outcome {
    int status = -1;  // what the program returned; -1 when it was ended waiting for a press
    // It waited for a press with none left, and the run was ended there; lastWait is the
    // shown page then, spritesAtLastWait the number of sprites registered with the canvas.
    bool exhausted = false;
    Frame lastWait;
    int spritesAtLastWait = -1;
    std::string transcript;  // everything written on the console
    std::vector<Pause> pauses;
    // With App::watchConsole: the shown page whenever the program was about to block on the
    // console, one for each line handed over and one for the end of input if it was reached.
    std::vector<Frame> consoleWaits;
    Frame end;               // the shown page once the run was over
    size_t pressesLeft = 0;  // scripted presses never taken
    int64_t endMs = 0;       // virtual clock at the end
};

// A fresh headless surface for runs of the application. Construct one per test (or per row
// of a table that needs a fresh application); the canvas stays open after a run, for a look
// at its pages, until the App is destroyed, which closes it and resets the surface.
class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The whole program, plotgraphMain, from its main screen.
    Outcome run(const std::vector<Press>& presses, const std::string& input);
    // One part of the program (a tool, the plotter) on a canvas opened as the program opens
    // it, with the console dialogue started afresh.
    Outcome runPart(const std::vector<Press>& presses, const std::string& input,
                    const std::function<void()>& part);

    // Runs at the start of every pause, after the pause has been recorded (for a press made
    // while a box is shown, say).
    std::function<void()> duringPause;

    // For runs compared frame for frame; set before a run.
    // Pauses and the last wait are read as the page stands (captureAsItIs), so that a frame the
    // canvas owes and never composed shows; Outcome::end is read as a saved picture reads it.
    bool framesAsTheyStand = false;
    // The console handed over one line at a time, each wait for it recorded.
    bool watchConsole = false;
    // A thread stands in for the window, due to present every 200 microseconds of the run, so
    // that frames are also composed at arbitrary repaints.
    bool windowPresenting = false;

private:
    Outcome record(const std::vector<Press>& presses, const std::string& input,
                   const std::function<int()>& program);
};

}  // namespace support
