// A real window's own thread and the backend calls every real window shares.
#include "window_thread.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "backend.h"
#include "shown_text.h"
#include "window_scale.h"

namespace surface {

std::string WindowThread::start(std::function<void()> body) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        startedUp_ = false;
        error_.clear();
        stop_ = Stop::kNo;
    }
    thread_ = std::thread(std::move(body));
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return startedUp_; });
    const std::string error = error_;
    lock.unlock();
    if (!error.empty()) {
        thread_.join();
    }
    return error;
}

void WindowThread::started(const std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    error_ = error;
    startedUp_ = true;
    changed_.notify_all();
}

WindowThread::Stop WindowThread::stopRequested() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stop_;
}

void WindowThread::park() {
    std::unique_lock<std::mutex> lock(mutex_);
    parked_ = true;
    changed_.notify_all();
    changed_.wait(lock, [] { return false; });
    std::abort();  // not reached
}

void WindowThread::stop(Stop how) {
    if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = how;
    }
    // No wake-up message: the body's wait times out every refresh and sees the request.
    if (how == Stop::kClose) {
        thread_.join();
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(2), [this] { return parked_; });
}

void WindowThread::requestTitle(const std::string& title) {
    std::lock_guard<std::mutex> lock(mutex_);
    title_ = title;
    titleChanged_ = true;
}

bool WindowThread::titleRequested(std::string& title) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!titleChanged_) return false;
    titleChanged_ = false;
    title = title_;
    return true;
}

namespace {

std::string ownTitle;  // as the window opened
WindowEndStatuses endStatuses;

void parkAtExit() { windowThread().stop(WindowThread::Stop::kPark); }

}  // namespace

void setWindowEndStatuses(const WindowEndStatuses& statuses) { endStatuses = statuses; }

const WindowEndStatuses& windowEndStatuses() { return endStatuses; }

WindowThread& windowThread() {
    static WindowThread* thread = [] {
        // The window thread delivers input into the core until it parks; asking for the
        // queues first makes them outlive the exit handler that parks it.
        inputPending();
        std::atexit(parkAtExit);
        return new WindowThread;
    }();
    return *thread;
}

void openWindow(int width, int height, const char* title, WindowBody body) {
    const double scale = requestedScale();
    const std::string name = title != nullptr ? title : "";
    ownTitle = name;
    std::string error;
    try {
        error = windowThread().start([=] { body(width, height, name, scale); });
    } catch (const std::system_error&) {
        error = kNoMemoryForWindow;  // no thread: out of memory or of processes
    }
    if (error == kNoMemoryForWindow) {
        std::fputs("plotgraph: memory ran out\n", stderr);
        std::exit(endStatuses.outOfMemory);
    }
    if (!error.empty()) {
        std::fprintf(stderr, "plotgraph: cannot open the window: %s\n", shownText(error).c_str());
        std::exit(endStatuses.noWindow);
    }
}

}  // namespace surface

void backend_close() { surface::windowThread().stop(surface::WindowThread::Stop::kClose); }

namespace {

// "16:40" for 1000 seconds, "0:09" for 9.
std::string minutesAndSeconds(long long seconds) {
    const long long s = seconds % 60;
    return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

}  // namespace

void backend_delay(int msec) {
    using Clock = std::chrono::steady_clock;
    if (msec <= 0) return;
    const char* prefix = surface::delayTitlePrefix();
    if (prefix == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(msec));
        return;
    }
    // The count in the title changes on whole seconds before the end, whatever the sleeps'
    // lateness: each sleep runs to the next change, measured from one fixed end.
    surface::WindowThread& thread = surface::windowThread();
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(msec);
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
        const long long seconds = (left.count() + 999) / 1000;
        thread.requestTitle(prefix + minutesAndSeconds(seconds));
        std::this_thread::sleep_until(end - std::chrono::seconds(seconds - 1));
    }
    thread.requestTitle(surface::ownTitle);
}

void backend_waitforinput(int msec) { surface::waitInputFor(msec); }
