// The headless backend: no display, no thread, a virtual clock and scripted presses.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "backend.h"
#include "files/output_file.h"
#include "files/png_writer.h"
#include "graphics.h"
#include "headless.h"
#include "surface/surface_state.h"

namespace {

// Clock, hooks and script belong to the drawing thread; the clock is atomic only so that
// a test thread may read it.
struct Headless {
    std::atomic<int64_t> clock{0};
    // An empty function stands for no hook, here and in exhaustedHook; both are tested before they
    // are called.
    std::function<void(int)> delayHook;
    std::function<void()> exhaustedHook;
    std::deque<std::pair<int, int>> script;
};

// Built on the first call, so it is ready however early a caller needs it.
Headless& hl() {
    static Headless h;
    return h;
}

}  // namespace

void backend_open(int, int, const char*) {}
void backend_close() {}

// The hook sees the time before the delay: at clock 100, a delay of 50 calls it with nowMs() still
// 100, then moves the clock to 150. A msec of zero or less still calls the hook but never turns
// the clock back.
void backend_delay(int msec) {
    if (hl().delayHook) hl().delayHook(msec);
    if (msec > 0) hl().clock += msec;
}

// A queued press comes first, then one scripted press, then the hook. Only the hook's path moves
// the clock.
void backend_waitforinput(int msec) {
    if (ismouseclick(WM_LBUTTONDOWN)) return;
    Headless& h = hl();
    if (!h.script.empty()) {
        // Copied and removed before delivery, because pressAt runs the registered handlers: one
        // that looks at the script finds this press already gone.
        const auto press = h.script.front();
        h.script.pop_front();
        headless::pressAt(press.first, press.second);
        return;
    }
    if (!h.exhaustedHook) {
        // What a program's end means is its own to say; without a hook nobody said it.
        std::fputs("headless surface: a press was awaited and none is left\n", stderr);
        std::exit(EXIT_FAILURE);
    }
    h.exhaustedHook();
    if (msec > 0) h.clock += msec;
}

namespace headless {

int64_t nowMs() { return hl().clock.load(); }

void setDelayHook(std::function<void(int)> fn) { hl().delayHook = std::move(fn); }

// Replaces whatever was left of an earlier script instead of adding to it.
void setScriptedPresses(std::vector<std::pair<int, int>> presses) {
    hl().script.assign(presses.begin(), presses.end());
}

size_t scriptedPressesLeft() { return hl().script.size(); }

void setExhaustedHook(std::function<void()> fn) { hl().exhaustedHook = std::move(fn); }

void pressAt(int x, int y) {
    surface::deliverMouse(WM_LBUTTONDOWN, x, y);
    surface::deliverMouse(WM_LBUTTONUP, x, y);
}
void down(int x, int y) { surface::deliverMouse(WM_LBUTTONDOWN, x, y); }
void up(int x, int y) { surface::deliverMouse(WM_LBUTTONUP, x, y); }
void move(int x, int y) { surface::deliverMouse(WM_MOUSEMOVE, x, y); }
void key(int c) { surface::deliverKey(c); }

// The page number is checked before the page-read handler runs, the coordinates after it. Before
// initwindow the width and height are 0, so every position counts as outside. On a page 1200 wide,
// (5, 2) is element 2 * 1200 + 5 = 2405.
unsigned long pixel(int page, int x, int y) {
    if (page < 0 || page >= surface::kPages) return 0;
    surface::beforePageRead();
    const surface::Page& p = surface::page(page);
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return 0;
    return p.pixels[static_cast<size_t>(y) * p.width + x];
}

std::vector<uint8_t> pagePng(int page) {
    if (page < 0 || page >= surface::kPages) return {};
    surface::beforePageRead();
    const surface::Page& p = surface::page(page);
    return surface::encodePng(p.pixels.data(), p.width, p.height);
}

// An empty result from writeWholeFile counts as success. With no PNG bytes, path is not touched.
bool savePng(int page, const std::string& path) {
    const std::vector<uint8_t> png = pagePng(page);
    return !png.empty() && surface::writeWholeFile(path, png).empty();
}

// With the script and exhaustedHook both cleared, a waitforinput that finds no press queued ends
// the process until one of them is set again.
void reset() {
    surface::resetPages();
    surface::resetInput();
    Headless& h = hl();
    h.clock = 0;
    h.delayHook = nullptr;
    h.exhaustedHook = nullptr;
    h.script.clear();
}

}  // namespace headless
