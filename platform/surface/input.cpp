// Input queues: filled by whichever thread delivers input (the SDL window thread, or the
// caller itself when headless), read by the drawing thread. One mutex guards them all.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "backend.h"
#include "graphics.h"
#include "surface_state.h"

namespace surface {

namespace {

// A queue nobody reads (mouse moves while the program sits in a console read) must not
// grow without end: past this many events the oldest are dropped.
constexpr size_t kMaxQueued = 4096;
constexpr int kKinds = 3;  // WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP
using Handler = void (*)(int, int);

struct Input {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::pair<int, int>> mouse[kKinds];
    // Button presses and releases are queued from the start; moves only once asked for.
    bool enabled[kKinds] = {false, true, true};
    Handler handler[kKinds] = {};
    int x = 0, y = 0;
    std::deque<int> keys;
};

Input& input() {
    static Input in;
    return in;
}

int kindIndex(int kind) {
    const int k = kind - WM_MOUSEMOVE;
    return (k >= 0 && k < kKinds) ? k : -1;
}

bool pendingLocked(const Input& in) {
    if (!in.keys.empty()) return true;
    for (const auto& q : in.mouse)
        if (!q.empty()) return true;
    return false;
}

template <typename T>
void pushBounded(std::deque<T>& q, T value) {
    if (q.size() >= kMaxQueued) q.pop_front();
    q.push_back(std::move(value));
}

}  // namespace

void deliverMouse(int kind, int x, int y) {
    const int k = kindIndex(kind);
    if (k < 0) return;
    Input& in = input();
    Handler fn;
    {
        std::lock_guard<std::mutex> lock(in.mutex);
        in.x = x;
        in.y = y;
        if (in.enabled[k]) pushBounded(in.mouse[k], std::make_pair(x, y));
        fn = in.handler[k];
    }
    in.arrived.notify_all();
    if (fn) fn(x, y);  // outside the lock: a handler may call back into the surface
}

void deliverKey(int key) {
    Input& in = input();
    {
        std::lock_guard<std::mutex> lock(in.mutex);
        pushBounded(in.keys, key);
    }
    in.arrived.notify_all();
}

bool inputPending() {
    Input& in = input();
    std::lock_guard<std::mutex> lock(in.mutex);
    return pendingLocked(in);
}

void waitInputFor(int msec) {
    if (msec <= 0) return;
    Input& in = input();
    std::unique_lock<std::mutex> lock(in.mutex);
    in.arrived.wait_for(lock, std::chrono::milliseconds(msec), [&] { return pendingLocked(in); });
}

void resetInput() {
    Input& in = input();
    std::lock_guard<std::mutex> lock(in.mutex);
    for (int k = 0; k < kKinds; ++k) {
        in.mouse[k].clear();
        in.handler[k] = nullptr;
    }
    in.enabled[0] = false;
    in.enabled[1] = in.enabled[2] = true;
    in.x = in.y = 0;
    in.keys.clear();
}

}  // namespace surface

using surface::input;
using surface::kindIndex;

void setmousequeuestatus(int kind, bool status) {
    const int k = kindIndex(kind);
    if (k < 0) return;
    std::lock_guard<std::mutex> lock(input().mutex);
    input().enabled[k] = status;
}

bool ismouseclick(int kind) {
    const int k = kindIndex(kind);
    if (k < 0) return false;
    std::lock_guard<std::mutex> lock(input().mutex);
    return !input().mouse[k].empty();
}

void getmouseclick(int kind, int& x, int& y) {
    x = y = -1;
    const int k = kindIndex(kind);
    if (k < 0) return;
    std::lock_guard<std::mutex> lock(input().mutex);
    auto& q = input().mouse[k];
    if (q.empty()) return;
    x = q.front().first;
    y = q.front().second;
    q.pop_front();
}

void clearmouseclick(int kind) {
    const int k = kindIndex(kind);
    if (k < 0) return;
    std::lock_guard<std::mutex> lock(input().mutex);
    input().mouse[k].clear();
}

int mousex() {
    std::lock_guard<std::mutex> lock(input().mutex);
    return input().x;
}

int mousey() {
    std::lock_guard<std::mutex> lock(input().mutex);
    return input().y;
}

void registermousehandler(int kind, void (*fn)(int, int)) {
    const int k = kindIndex(kind);
    if (k < 0) return;
    std::lock_guard<std::mutex> lock(input().mutex);
    input().handler[k] = fn;
}

int kbhit() {
    std::lock_guard<std::mutex> lock(input().mutex);
    return input().keys.empty() ? 0 : 1;
}

int getch() {
    std::lock_guard<std::mutex> lock(input().mutex);
    auto& keys = input().keys;
    if (keys.empty()) return 0;
    const int c = keys.front();
    keys.pop_front();
    return c;
}
