// Window lifecycle, registry of top-level sprites, repaint requests, wait, the random
// generator and the fatal path. Frames themselves are made by the compositor.
#include "canvas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "canvas_internal.h"
#include "compositor.h"
#include "exit_status.h"
#include "platform/graphics.h"
#include "sprite.h"

namespace canvas {

using detail::curr_d;
using detail::screen_number;
using detail::screenBG;
using detail::window_open;

namespace {

constexpr int kNoCanvas = 999;

bool globalRepaintFlag = true;
bool referenceMode = false;
int screen_width = 0;
int screen_height = 0;
// Built on first use and never destroyed: sprites with static storage may register before
// main and unregister while the program exits. Every sprite's construction and destruction
// comes here, so no guard of a function's static is paid each time.
detail::Registry* s_sprite = nullptr;
detail::Registry& registry() {
    if (!s_sprite) s_sprite = new detail::Registry;
    return *s_sprite;
}

// Lazy composition. A repaint request only marks the shown page stale; the frame is
// composed when someone can see it (flush). A change that asks for no repaint must not
// reach a frame that is still owed, so it flushes first (the change's own code calls
// detail::flushBeforeChange), except a registration: sprites registered since the last
// request are left out of the owed frame instead, which keeps construction cheap.
bool stale = false;
bool composing = false;
// Never destroyed, like the registry: used only while a frame is owed, which needs a canvas.
std::vector<Sprite*>& registeredSinceRequest = *new std::vector<Sprite*>;
// Set by the window's thread once per display refresh.
std::atomic<bool>* presentDue = &presentdue();

bool registeredSinceLastRequest(Sprite* s) {
    for (Sprite* p : registeredSinceRequest)
        if (p == s) return true;
    return false;
}

// By index: a sprite that registers another from its paint must not pull the vector from
// under the loop.
void paintSprites() {
    const detail::Registry& r = registry();
    if (registeredSinceRequest.empty()) {
        for (size_t k = 0; k < r.size(); ++k) r[k]->paint(nullptr);
        return;
    }
    for (size_t k = 0; k < r.size(); ++k)
        if (!registeredSinceLastRequest(r[k])) r[k]->paint(nullptr);
}

void compose() {
    presentDue->store(false, std::memory_order_relaxed);
    stale = false;
    composing = true;
    detail::composeChanges(screen_width, screen_height, paintSprites);
    composing = false;
    registeredSinceRequest.clear();
    detail::publishLabelledAreas();
}

void dropOwedFrame() {
    stale = false;
    registeredSinceRequest.clear();
}

void onPageRead() { flush(); }

// Whoever shows or saves the last picture when the program ends (the browser page) finds
// the frame the last repaint asked for.
void flushAtExit() { flush(); }

unsigned long nextRandom = 1;

}  // namespace

namespace detail {

int screen_number = kNoCanvas;
int curr_d = 0;
bool window_open = false;

bool canvasExists() { return screen_number != kNoCanvas; }

void fatalNoCanvas() {
    // exit() destroys static objects; a static sprite's destructor must not come back here.
    static bool exiting = false;
    if (exiting) std::_Exit(exit_status::kNoWindow);
    exiting = true;
    std::cout << "You must first call initCanvas before "
              << "using any graphics features.\n"
              << std::flush;
    wait(5.0f);
    std::exit(exit_status::kNoWindow);
}

void flushBeforeChange() { flush(); }

void imprintOnBackground(Sprite* s) {
    int saved = curr_d;
    curr_d = screenBG;
    s->paint(nullptr);
    curr_d = saved;
}

namespace {

// A NaN z-index sorts after every number, so the order stays a strict weak ordering.
bool lowerZ(Sprite* a, Sprite* b) {
    const float za = a->getZIndex();
    const float zb = b->getZIndex();
    if (std::isnan(zb)) return !std::isnan(za);
    return za < zb;
}

}  // namespace

Registry::Registry() { sprites_.reserve(64); }

void Registry::insert(Sprite* s) {
    // Equal keys go in at the upper bound, so ties keep their insertion order. A new sprite
    // has the greatest z-index so far, so it usually goes at the end.
    if (sprites_.empty() || !lowerZ(s, sprites_.back()))
        sprites_.push_back(s);
    else
        sprites_.insert(std::upper_bound(sprites_.begin(), sprites_.end(), s, lowerZ), s);
    ++s->registrations_;
}

bool Registry::eraseFirst(Sprite* s) {
    if (s->registrations_ == 0) return false;
    if (s->registrations_ == 1 && sprites_.back() == s) {
        sprites_.pop_back();
    } else {
        sprites_.erase(std::find(sprites_.begin(), sprites_.end(), s));
    }
    --s->registrations_;
    return true;
}

bool Registry::eraseAll(Sprite* s) {
    if (s->registrations_ == 0) return false;
    if (s->registrations_ == 1 && sprites_.back() == s)
        sprites_.pop_back();
    else
        sprites_.erase(std::remove(sprites_.begin(), sprites_.end(), s), sprites_.end());
    s->registrations_ = 0;
    return true;
}

void Registry::clear() {
    for (Sprite* s : sprites_) s->registrations_ = 0;
    sprites_.clear();
}

bool unregisterAll(Sprite* s) { return registry().eraseAll(s); }

}  // namespace detail

int initCanvas(const char* window_title, int width, int height) {
    screen_number = initwindow(width, height, window_title, 0, 0, false, true);
    window_open = true;
    setmousequeuestatus(WM_LBUTTONUP, true);
    setmousequeuestatus(WM_LBUTTONDOWN, true);
    setmousequeuestatus(WM_MOUSEMOVE, true);

    setbkcolor(COLOR(255, 255, 255));
    cleardevice();
    setcolor(COLOR(0, 0, 0));
    setlinestyle(SOLID_LINE, 1, 2);

    if (width == -1) {
        screen_width = getwindowwidth() - 100;
        screen_height = getwindowheight() - 100;
    } else {
        screen_width = width;
        screen_height = height;
    }

    // The cleared page becomes the background. The fast path copies page to page and never
    // allocates the 2.9 MB copy buffer, which a short run would otherwise spend its time on.
    if (referenceMode) {
        detail::copyThroughBuffer(screen_number, screenBG, screen_width, screen_height);
    } else {
        copypagerect(screen_number, screenBG, 0, 0, screen_width, screen_height);
        setactivepage(screenBG);
    }

    setcolor(COLOR(0, 0, 0));
    curr_d = screen_number;
    detail::forgetFrame();
    dropOwedFrame();
    registerpagereadhandler(onPageRead);
    static bool exitHandled = false;
    if (!exitHandled) {
        exitHandled = true;
        std::atexit(flushAtExit);
    }
    globalRepaintFlag = true;
    detail::resetInput();
    detail::publishLabelledAreas(true);
    return 0;
}

void closeCanvas() {
    flush();  // the window shows what was asked for until it closes
    if (window_open) closegraph(ALL_WINDOWS);
    window_open = false;
    registry().clear();
    dropOwedFrame();
    detail::releaseFrames();
}

int canvas_width() { return screen_width; }
int canvas_height() { return screen_height; }

void addSprite(Sprite* t) {
    if (!t) return;
    registry().insert(t);
    if (stale) registeredSinceRequest.push_back(t);
}

void removeSprite(Sprite* t) {
    if (t) registry().eraseFirst(t);
    repaint();
}

void c_imprint(Sprite* s) {
    if (!s) return;
    flush();
    detail::imprintOnBackground(s);
}

void beginFrame() {
    flush();
    globalRepaintFlag = false;
}

void endFrame() {
    globalRepaintFlag = true;
    repaint();
}

void repaint() {
    if (screen_number == kNoCanvas) detail::fatalNoCanvas();
    if (!globalRepaintFlag || !window_open) return;

    if (composing) {
        detail::noteNestedRepaint();
        return;
    }
    if (referenceMode) {
        detail::composeInFull(screen_width, screen_height, paintSprites);
        detail::publishLabelledAreas();
        return;
    }
    stale = true;
    registeredSinceRequest.clear();
    if (presentDue->load(std::memory_order_relaxed)) compose();
}

void flush() {
    if (stale && window_open && !composing) {
        compose();
    } else if (detail::labelledAreasChanged()) {
        detail::publishLabelledAreas();
    }
}

void setReferenceRepaint(bool on) {
    flush();
    referenceMode = on;
    setfastpagecopy(!on);
}

bool referenceRepaint() { return referenceMode; }

namespace {

// Negative, NaN and absurdly long pauses are kept in the range delay accepts.
int pauseMs(float duration) {
    double ms = static_cast<double>(duration) * 1000.0;
    if (!(ms > 0)) ms = 0;
    if (ms > 2147483647.0) ms = 2147483647.0;
    return static_cast<int>(ms);
}

}  // namespace

void wait(float duration) {
    flush();
    delay(pauseMs(duration));
}

void setTypedKeyReceiver(void (*receiver)(int code)) { registertypedkeyhandler(receiver); }

void waitShowingTimeLeft(float duration, const char* titlePrefix) {
    flush();
    delaycounting(pauseMs(duration), titlePrefix);
}

// The classic portable generator: 0..32767, reproducible for a seed on every platform.
double randuv(double u, double v) {
    nextRandom = (nextRandom * 1103515245UL + 12345UL) & 0xffffffffUL;
    unsigned r = static_cast<unsigned>(nextRandom / 65536UL) % 32768U;
    return u + (v - u) * r / 32768.0;
}

void srand(unsigned seed) { nextRandom = seed; }

void abort() { std::abort(); }

void spriteStatus() {
    std::cout << "Count: " << registry().size() << std::endl;
    for (Sprite* s : registry())
        std::cout << "["
                  << "]-->" << static_cast<const void*>(s) << std::endl;
}

}  // namespace canvas
