// The browser backend (emscripten): the shown page is drawn into the page's <canvas>, mouse
// and keys on the canvas go to the core's queues, and every wait yields to the browser
// (Asyncify), so the program's straight-line flow runs unchanged while the page stays alive.
// The console is the page's panel: std::cin reads the lines typed there.
//
// What the page provides before the module loads (web/console.js):
//   Module.canvas              the <canvas> element
//   Module.plotgraphConsole    read(max) -> Promise of up to max bytes of typed input, or null
//                              at the end of input
//   Module.plotgraphDriver     optional, set only by the browser driver: pause(msec) -> Promise,
//                              called at the start of every pause with the picture presented
// What this file keeps for the page: Module.plotgraph.waitingForPress, true while the program
// waits for a press and none has arrived since it began waiting.
// The clock: real, or with ?clock=virtual in the page address, pauses that take no real time
// (for the driver, as the headless program's clock).
//
// This is the only file that sees the browser.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <vector>

#include "backend.h"
#include "graphics.h"

namespace {

// ---- the browser side ---------------------------------------------------------------------

// JavaScript bodies, kept as written.
// clang-format off
// Sizes the canvas, titles the document and turns its mouse and key events into calls of the
// exported functions below. Positions are scaled from the canvas's CSS box to window pixels,
// whatever size the page gives it; while the button is held, moves and the release outside
// the canvas count too, clamped to its edge.
EM_JS(void, web_open, (int width, int height, const char* title), {
    const canvas = Module.canvas;
    canvas.width = width;
    canvas.height = height;
    document.title = UTF8ToString(title);
    Module.plotgraph = Module.plotgraph || {};
    const state = Module.plotgraph;
    state.waitingForPress = false;
    state.context = canvas.getContext("2d", {alpha : false});
    if (state.listening) return;
    state.listening = true;
    let held = false;
    const at = (e) => {
        const r = canvas.getBoundingClientRect();
        const x = Math.floor((e.clientX - r.left) * canvas.width / r.width);
        const y = Math.floor((e.clientY - r.top) * canvas.height / r.height);
        return {
            x : Math.min(Math.max(x, 0), canvas.width - 1),
            y : Math.min(Math.max(y, 0), canvas.height - 1),
            inside : x >= 0 && y >= 0 && x < canvas.width && y < canvas.height
        };
    };
    const deliver = (kind, p) => {
        _plotgraph_web_mouse(kind, p.x, p.y);
        if (state.wake) state.wake();
    };
    canvas.addEventListener("mousedown", (e) => {
        if (e.button != 0) return;
        held = true;
        state.waitingForPress = false;
        canvas.focus({preventScroll : true});
        e.preventDefault();
        deliver(0x201, at(e));
    });
    window.addEventListener("mouseup", (e) => {
        if (e.button != 0) return;
        const p = at(e);
        if (held || p.inside) deliver(0x202, p);
        held = false;
    });
    window.addEventListener("mousemove", (e) => {
        const p = at(e);
        if (held || p.inside) deliver(0x200, p);
    });
    const codes = {Enter : 13, Backspace : 8, Tab : 9, Escape : 27};
    canvas.addEventListener("keydown", (e) => {
        let code = codes[e.key] || 0;
        if (e.key.length == 1 && e.key >= " " && e.key <= "~") code = e.key.charCodeAt(0);
        if (!code || e.ctrlKey || e.altKey || e.metaKey) return;
        e.preventDefault();
        _plotgraph_web_key(code);
        if (state.wake) state.wake();
    });
});

// Asks for one present at the next animation frame (one request at a time).
EM_JS(void, web_request_present, (), {
    const state = Module.plotgraph;
    if (!state || state.presentRequested) return;
    state.presentRequested = true;
    requestAnimationFrame(() => {
        state.presentRequested = false;
        if (!ABORT) _plotgraph_web_present();
    });
});

// Puts count rectangles (x, y, w, h) of the RGBA picture (width x height) on the canvas.
EM_JS(void, web_put_rects,
      (const uint8_t* rgba, int width, int height, const int* rects, int count), {
          const image = new ImageData(
              new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
          const context = Module.plotgraph.context;
          for (let k = 0; k < count; ++k) {
              const r = (rects >> 2) + 4 * k;
              context.putImageData(image, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2],
                                   HEAP32[r + 3]);
          }
      });

EM_JS(int, web_virtual_clock, (), {
    return new URLSearchParams(location.search).get("clock") == "virtual" ? 1 : 0;
});

// A pause: real time, or none with the virtual clock (then the driver, if any, sees it).
EM_ASYNC_JS(void, web_pause, (int msec, int virtualClock), {
    const driver = Module.plotgraphDriver;
    if (virtualClock && driver) {
        await driver.pause(msec);
    } else {
        await new Promise((resolve) => setTimeout(resolve, virtualClock ? 0 : msec));
    }
});

// Sleeps until input arrives on the canvas or msec pass. Called with nothing queued.
EM_ASYNC_JS(void, web_wait_input, (int msec), {
    const state = Module.plotgraph;
    state.waitingForPress = true;
    await new Promise((resolve) => {
        const timer = setTimeout(() => state.wake(), msec);
        state.wake = () => {
            clearTimeout(timer);
            state.wake = null;
            resolve();
        };
    });
    state.waitingForPress = false;
});

// Up to cap bytes of the console's input into buf; 0 at the end of input.
EM_ASYNC_JS(int, web_console_read, (char* buf, int cap), {
    const bytes = await Module.plotgraphConsole.read(cap);
    if (!bytes || bytes.length == 0) return 0;
    HEAPU8.set(bytes, buf);
    return bytes.length;
});

// clang-format on

// ---- the presenter ---------------------------------------------------------------------

// Keeps page 0 as last shown, in the canvas's RGBA layout, and puts the tiles that changed
// since the last present on the canvas, one rectangle per run of changed tiles in a row.
class Presenter {
public:
    void present() {
        std::lock_guard<std::mutex> lock(surface::shownPageMutex());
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
            web_put_rects(reinterpret_cast<const uint8_t*>(rgba_.data()), width_, height_,
                          rects_.data(), static_cast<int>(rects_.size() / 4));
        }
    }

private:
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

struct ConsoleSetup {
    ConsoleSetup() { std::cin.rdbuf(&input); }
    ConsoleInput input;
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
    if (gOpen) web_request_present();
    web_pause(std::max(msec, 0), virtualClock() ? 1 : 0);
}

void backend_waitforinput(int msec) {
    if (gOpen) web_request_present();
    if (surface::inputPending()) return;
    web_wait_input(std::max(msec, 0));
}
