// The life of a real window's own thread, the same for every window system. backend_open
// starts it and waits until the window exists or could not be made; closegraph stops it and
// waits for its end; the process's exit only parks it where it touches nothing of the core:
// the exit takes the window with it, and a window system's teardown there would only cost
// time (and under X, reports from the sanitizers).
//
// The real-window backends also share here backend_close, backend_delay (a real sleep) and
// backend_waitforinput (a wait on the core's queues).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace surface {

class WindowThread {
public:
    enum class Stop { kNo, kClose, kPark };

    // Runs body on a new thread and returns once the body called started(): the error it
    // gave, empty when the window exists. After an error the thread has ended.
    std::string start(std::function<void()> body);
    // Called by the body once the window exists (error empty) or cannot be made; after an
    // error the body returns at once.
    void started(const std::string& error);
    // What the body's loop checks at least once per refresh; it leaves the loop on anything
    // but kNo, and parks on kPark.
    Stop stopRequested();
    // Never returns: the process is exiting and ends the thread with it.
    [[noreturn]] void park();
    // kClose: the body leaves its loop, closes the window and ends; this waits for that.
    // kPark (at exit): waits until the body parked, for at most 2 seconds, so that an exit
    // never hangs on a thread stuck in its window system. Does nothing when no thread runs or
    // when asked from the window thread itself.
    void stop(Stop how);

    // A new title for the window, from the drawing thread; the body's loop takes it with
    // titleRequested (true once per change) and shows it.
    void requestTitle(const std::string& title);
    bool titleRequested(std::string& title);

private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool startedUp_ = false;
    std::string error_;
    Stop stop_ = Stop::kNo;
    bool parked_ = false;
    std::string title_;
    bool titleChanged_ = false;
};

// The exit statuses with which a real window ends the program: the backend reports why on
// stderr and ends the process, with the status the program's entry chose for that end. Set
// before the window opens; the defaults suit a program that chose none.
struct WindowEndStatuses {
    int closed = 0;       // the user closed the window
    int noWindow = 1;     // no window could be opened (no display)
    int displayLost = 1;  // the display connection was lost
    int outOfMemory = 1;  // memory ran out for the window or its thread
};
void setWindowEndStatuses(const WindowEndStatuses& statuses);
const WindowEndStatuses& windowEndStatuses();

// What a window body gives started() when there is no memory for the window; openWindow then
// ends the program as on any lack of memory.
inline constexpr char kNoMemoryForWindow[] = "memory ran out";

// The process's window thread; the first call arranges for it to be parked at exit. Never
// destroyed: no destructor may stop it after the core's pages are gone.
WindowThread& windowThread();

// The window thread's body: makes a window of the page's width x height times scale (the
// user's, or 0 for none), titled title, reports to started() and runs the window.
using WindowBody = void (*)(int width, int height, const std::string& title, double scale);

// What backend_open does for a real window: starts body on the window thread with the scale
// the user asked for (requestedScale) and waits for the window. A window that cannot be made
// ends the program with one line on stderr and the noWindow status; no memory or no thread for
// it, with the outOfMemory one.
void openWindow(int width, int height, const char* title, WindowBody body);

}  // namespace surface
