// The browser backend (emscripten): the shown page goes to the page's window area, mouse and
// keys from there go to the core's queues, and every wait yields to the browser (Asyncify),
// so the program's straight-line flow runs unchanged while the page stays alive. The console
// is the page's panel: std::cin reads the lines typed there, std::cout and std::cerr write
// to it.
//
// What the page provides before the module loads:
//   Module.plotgraphWindow   (web/window.js) open(width, height, title); put(rgba, width,
//                            height, rects), the changed rectangles [x, y, w, h, ...] of the
//                            shown page in RGBA; areas(text), the labelled areas, one per line
//                            as role, left, top, width, height and label apart by tabs;
//                            requestPresent(), a call of plotgraph_web_present at the next
//                            animation frame; waitForInput(msec) -> Promise, settled by input
//                            on the window or after msec
//   Module.plotgraphConsole  (web/console.js) read(max) -> Promise of up to max bytes of one
//                            typed line, or null at the end of input; write(stream, bytes),
//                            1 standard output, 2 standard error; hold(msec, virtualClock),
//                            a plot's hold of msec begins (-1: it ended)
//   Module.plotgraphDriver   optional, set only by the browser driver: pause(msec) -> Promise,
//                            called at the start of every pause with the picture presented
// The page calls plotgraph_web_mouse, plotgraph_web_key and plotgraph_web_present below.
// The clock: real, or with ?clock=virtual in the page address, pauses that take no real time
// (for the driver and the tests, as the headless program's clock).
//
// The three waits (web_pause, web_wait_input, web_console_read) are the only imports that
// suspend; the build instruments just the functions that can be on the stack under them
// (web/asyncify.js).
//
// This is the only file that sees the browser.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>
#include <vector>

#include "backend.h"
#include "graphics.h"

namespace {

// ---- the browser side ---------------------------------------------------------------------

// JavaScript bodies, kept as written.
// clang-format off
EM_JS(void, web_open, (int width, int height, const char* title), {
    Module.plotgraphWindow.open(width, height, UTF8ToString(title));
});

EM_JS(void, web_request_present, (), { Module.plotgraphWindow.requestPresent(); });

EM_JS(void, web_put, (const uint8_t* rgba, int width, int height, const int* rects, int count), {
    Module.plotgraphWindow.put(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                               width, height, HEAP32.subarray(rects >> 2, (rects >> 2) + 4 * count));
});

EM_JS(void, web_areas, (const char* text), { Module.plotgraphWindow.areas(UTF8ToString(text)); });

EM_JS(void, web_console_write, (int stream, const char* bytes, int count), {
    Module.plotgraphConsole.write(stream, HEAPU8.slice(bytes, bytes + count));
});

EM_JS(int, web_virtual_clock, (), {
    return new URLSearchParams(location.search).get("clock") == "virtual" ? 1 : 0;
});

// A pause: real time, or with the virtual clock one animation frame, long enough for what
// the pause shows to reach the page (then the driver, if any, sees it). The page shows a
// plot's hold, which has no window title to count down in.
EM_ASYNC_JS(void, web_pause, (int msec, int virtualClock, int hold), {
    const driver = Module.plotgraphDriver;
    if (hold) Module.plotgraphConsole.hold(msec, virtualClock);
    if (virtualClock && driver) {
        await driver.pause(msec);
    } else if (virtualClock) {
        await new Promise((resolve) => requestAnimationFrame(() => resolve()));
    } else {
        await new Promise((resolve) => setTimeout(resolve, msec));
    }
    if (hold) Module.plotgraphConsole.hold(-1, virtualClock);
});

// Sleeps until input arrives on the window or msec pass. Called with nothing queued.
EM_ASYNC_JS(void, web_wait_input, (int msec), { await Module.plotgraphWindow.waitForInput(msec); });

// Up to cap bytes of the console's input into buf; 0 at the end of input.
EM_ASYNC_JS(int, web_console_read, (char* buf, int cap), {
    const bytes = await Module.plotgraphConsole.read(cap);
    if (!bytes || bytes.length == 0) return 0;
    HEAPU8.set(bytes, buf);
    return bytes.length;
});
// clang-format on

// ---- the presenter ---------------------------------------------------------------------

// Keeps page 0 as last shown, in the canvas's RGBA layout, and hands the page the tiles that
// changed since the last present, one rectangle per run of changed tiles in a row; and the
// labelled areas when they changed, so that the page's buttons follow the picture.
class Presenter {
public:
    void present() {
        std::lock_guard<std::mutex> lock(surface::shownPageMutex());
        presentAreas();
        const uint64_t generation = surface::shownPageGeneration();
        if (copied_ && generation == generation_) return;
        const surface::Page& page = surface::page(surface::kShownPage);
        if (page.width == 0 || page.height == 0) return;
        if (!copied_ || page.width != width_ || page.height != height_) resize(page);
        rects_.clear();
        for (int ty = 0; ty < tilesY_; ++ty) {
            int runStart = -1;
            for (int tx = 0; tx <= tilesX_; ++tx) {
                const size_t t = static_cast<size_t>(ty) * tilesX_ + tx;
                const bool changed =
                    tx < tilesX_ && (!copied_ || page.tileVersion[t] != versions_[t]);
                if (changed) {
                    versions_[t] = page.tileVersion[t];
                    copyTile(page, tx, ty);
                    if (runStart < 0) runStart = tx;
                } else if (runStart >= 0) {
                    addRect(runStart, ty, tx);
                    runStart = -1;
                }
            }
        }
        copied_ = true;
        generation_ = generation;
        if (!rects_.empty()) {
            web_put(reinterpret_cast<const uint8_t*>(rgba_.data()), width_, height_, rects_.data(),
                    static_cast<int>(rects_.size() / 4));
        }
    }

private:
    void presentAreas() {
        const uint64_t generation = surface::labelledAreasGeneration();
        if (generation == areasGeneration_) return;
        areasGeneration_ = generation;
        std::string text;
        for (const surface::LabelledArea& a : surface::labelledAreas()) {
            for (int v : {a.role, a.left, a.top, a.width, a.height})
                text += std::to_string(v) + '\t';
            // Tabs and line ends separate the fields and the areas.
            for (char c : a.label) text += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
            text += '\n';
        }
        web_areas(text.c_str());
    }

    void resize(const surface::Page& page) {
        width_ = page.width;
        height_ = page.height;
        tilesX_ = page.tilesX;
        tilesY_ = page.tilesY;
        rgba_.assign(static_cast<size_t>(width_) * height_, 0);
        versions_.assign(page.tileVersion.size(), 0);
        copied_ = false;
    }

    // 0x00RRGGBB becomes the bytes R, G, B, 255 (a little-endian word 0xFFBBGGRR).
    void copyTile(const surface::Page& page, int tx, int ty) {
        const int x0 = tx * surface::kTile;
        const int y0 = ty * surface::kTile;
        const int w = std::min(surface::kTile, width_ - x0);
        const int h = std::min(surface::kTile, height_ - y0);
        for (int y = y0; y < y0 + h; ++y) {
            const size_t at = static_cast<size_t>(y) * width_ + x0;
            const uint32_t* from = page.pixels.data() + at;
            uint32_t* to = rgba_.data() + at;
            for (int x = 0; x < w; ++x) {
                const uint32_t c = from[x];
                to[x] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
            }
        }
    }

    void addRect(int firstTile, int ty, int endTile) {
        const int x = firstTile * surface::kTile;
        const int y = ty * surface::kTile;
        rects_.insert(rects_.end(), {x, y, std::min(endTile * surface::kTile, width_) - x,
                                     std::min(surface::kTile, height_ - y)});
    }

    int width_ = 0;
    int height_ = 0;
    int tilesX_ = 0;
    int tilesY_ = 0;
    bool copied_ = false;
    uint64_t generation_ = 0;
    uint64_t areasGeneration_ = 0;
    std::vector<uint32_t> rgba_;
    std::vector<uint64_t> versions_;
    std::vector<int> rects_;  // x, y, w, h per rectangle
};

Presenter& presenter() {
    static Presenter* p = new Presenter;  // never destroyed: the last present runs at exit
    return *p;
}

bool gOpen = false;

// The last picture is on the canvas when the program ends, whatever the next frame brings.
void presentAtExit() {
    if (gOpen) presenter().present();
}

// ---- the console -----------------------------------------------------------------------

// std::cin's buffer: refilled from the console panel, waiting (and yielding) until a line is
// typed there, so the program reads exactly what a terminal would have given it.
class ConsoleInput : public std::streambuf {
protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (gOpen) web_request_present();
        const int n = web_console_read(buffer_, sizeof buffer_);
        if (n <= 0) return traits_type::eof();
        setg(buffer_, buffer_, buffer_ + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    char buffer_[4096];
};

// std::cout's and std::cerr's buffer: what the program writes goes to the panel in one piece
// per flush (every console line is flushed), not byte by byte.
class ConsoleOutput : public std::streambuf {
public:
    explicit ConsoleOutput(int stream) : stream_(stream) {
        setp(buffer_, buffer_ + sizeof buffer_);
    }

protected:
    int_type overflow(int_type c) override {
        send();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        send();
        return 0;
    }

private:
    void send() {
        if (pptr() > pbase())
            web_console_write(stream_, pbase(), static_cast<int>(pptr() - pbase()));
        setp(buffer_, buffer_ + sizeof buffer_);
    }

    int stream_;
    char buffer_[1024];
};

struct ConsoleSetup {
    ConsoleSetup() {
        std::cin.rdbuf(&input);
        std::cout.rdbuf(&output);
        std::cerr.rdbuf(&errors);
        std::clog.rdbuf(&errors);
    }
    ConsoleInput input;
    ConsoleOutput output{1};
    ConsoleOutput errors{2};
};
ConsoleSetup gConsole;

bool virtualClock() {
    static const bool on = web_virtual_clock() != 0;
    return on;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void plotgraph_web_present() {
    if (gOpen) presenter().present();
}

EMSCRIPTEN_KEEPALIVE void plotgraph_web_mouse(int kind, int x, int y) {
    surface::deliverMouse(kind, x, y);
}

EMSCRIPTEN_KEEPALIVE void plotgraph_web_key(int key) { surface::deliverKey(key); }

}  // extern "C"

void backend_open(int width, int height, const char* title) {
    web_open(width, height, title ? title : "");
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(presentAtExit);
    }
    gOpen = true;
    web_request_present();
}

void backend_close() {
    presenter().present();
    gOpen = false;
}

void backend_delay(int msec) {
    // Without a window there is nothing to show meanwhile: the only such pause is the
    // canvas's fatal one before initCanvas, which the build leaves uninstrumented, so it must
    // not suspend.
    if (!gOpen) return;
    web_request_present();
    web_pause(std::max(msec, 0), virtualClock() ? 1 : 0,
              surface::delayTitlePrefix() != nullptr ? 1 : 0);
}

void backend_waitforinput(int msec) {
    if (gOpen) web_request_present();
    if (surface::inputPending()) return;
    web_wait_input(std::max(msec, 0));
}
