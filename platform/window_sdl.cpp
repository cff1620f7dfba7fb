// The SDL2 window backend. A thread of its own owns SDL: it creates the window, shows page 0
// of the surface when it changed (at most once per display refresh) or was exposed, and turns
// SDL events into the core's input calls. The drawing thread never waits for a present: it
// shares only the shown page (under shownPageMutex), the input queues (guarded by the core)
// and the atomic presentdue flag, which this thread sets once per refresh.
//
// This is the only file that includes <SDL.h>.
#include <SDL.h>
#include <SDL_syswm.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backend.h"
#include "exit_status.h"
#include "graphics.h"
#include "window_fit.h"

namespace {

constexpr Uint32 kFrameMs = 16;  // one display refresh at about 60 Hz

// The window's scale as the user may ask for it (plotgraph --scale sets the same variable).
constexpr const char* kScaleVariable = "PLOTGRAPH_SCALE";
constexpr double kMinScale = 0.5;
constexpr double kMaxScale = 8;

// The handshake between backend_open and the window thread it starts.
struct Startup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::string error;  // empty when the window exists
};

// Keeps a copy of page 0 as last shown and puts it into the window, scaled to the window's
// size with bars beside the picture. Only the window thread uses it.
class Presenter {
public:
    explicit Presenter(SDL_Window* window) : window_(window) {}

    // Copies out the tiles of page 0 changed since the last copy (under the page lock), then
    // uploads them, or the whole page after an expose, without holding the lock.
    void present() {
        copyChangedTiles();
        upload();
    }

    void exposed() { wholeWindow_ = true; }

private:
    void copyChangedTiles() {
        std::lock_guard<std::mutex> lock(surface::shownPageMutex());
        const uint64_t generation = surface::shownPageGeneration();
        if (copied_ && generation == generation_) {
            return;
        }
        const surface::Page& page = surface::page(surface::kShownPage);
        if (!copied_ || page.width != width_ || page.height != height_ ||
            page.tileVersion.size() != versions_.size()) {
            resize(page);
        }
        for (int ty = 0; ty < tilesY_; ++ty) {
            for (int tx = 0; tx < tilesX_; ++tx) {
                const size_t t = static_cast<size_t>(ty) * tilesX_ + tx;
                if (copied_ && page.tileVersion[t] == versions_[t]) {
                    continue;
                }
                versions_[t] = page.tileVersion[t];
                dirty_[t] = 1;
                copyTile(page, tx, ty);
            }
        }
        copied_ = true;
        generation_ = generation;
    }

    void resize(const surface::Page& page) {
        width_ = page.width;
        height_ = page.height;
        tilesX_ = page.tilesX;
        tilesY_ = page.tilesY;
        shadow_.assign(static_cast<size_t>(width_) * height_, 0);
        versions_.assign(page.tileVersion.size(), 0);
        dirty_.assign(page.tileVersion.size(), 0);
        copied_ = false;
        wholeWindow_ = true;
    }

    void copyTile(const surface::Page& page, int tx, int ty) {
        const int x0 = tx * surface::kTile;
        const int y0 = ty * surface::kTile;
        const int w = std::min(surface::kTile, width_ - x0);
        const int h = std::min(surface::kTile, height_ - y0);
        for (int y = y0; y < y0 + h; ++y) {
            const size_t at = static_cast<size_t>(y) * width_ + x0;
            std::copy(page.pixels.begin() + at, page.pixels.begin() + at + w, shadow_.begin() + at);
        }
    }

    // Dirty tiles become rectangles, one per run of dirty tiles in a tile row.
    void collectRects() {
        rects_.clear();
        for (int ty = 0; ty < tilesY_; ++ty) {
            int tx = 0;
            while (tx < tilesX_) {
                const size_t row = static_cast<size_t>(ty) * tilesX_;
                if (!dirty_[row + tx]) {
                    ++tx;
                    continue;
                }
                const int first = tx;
                while (tx < tilesX_ && dirty_[row + tx]) {
                    dirty_[row + tx] = 0;
                    ++tx;
                }
                addRect(first * surface::kTile, ty * surface::kTile, (tx - first) * surface::kTile,
                        surface::kTile);
            }
        }
    }

    void addRect(int x, int y, int w, int h) {
        SDL_Rect r{x, y, std::min(w, width_ - x), std::min(h, height_ - y)};
        if (r.w > 0 && r.h > 0) {
            rects_.push_back(r);
        }
    }

    void upload() {
        if (!copied_) {
            return;
        }
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (target == nullptr) {
            return;  // retry on the next refresh
        }
        if (target->w != fit_.windowWidth() || target->h != fit_.windowHeight() ||
            width_ != fit_.pageWidth() || height_ != fit_.pageHeight()) {
            fit_ = surface::WindowFit(width_, height_, target->w, target->h);
            resampler_.configure(fit_);
            wholeWindow_ = true;
        }
        if (wholeWindow_) {
            std::fill(dirty_.begin(), dirty_.end(), 0);
            rects_.clear();
            addRect(0, 0, width_, height_);
            fillBars(target);
        } else {
            collectRects();
            if (rects_.empty()) {
                return;
            }
        }
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
            wholeWindow_ = true;
            return;
        }
        size_t kept = 0;
        for (const SDL_Rect& r : rects_) {
            const surface::Rect shown = fit_.toWindow(surface::Rect{r.x, r.y, r.w, r.h});
            if (shown.w <= 0 || shown.h <= 0) {
                continue;
            }
            draw(target, shown);
            rects_[kept++] = SDL_Rect{shown.x, shown.y, shown.w, shown.h};
        }
        if (SDL_MUSTLOCK(target)) {
            SDL_UnlockSurface(target);
        }
        if (wholeWindow_) {
            SDL_UpdateWindowSurface(window_);
        } else if (kept > 0) {
            SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(kept));
        }
        wholeWindow_ = false;
    }

    // The window outside the picture.
    void fillBars(SDL_Surface* target) {
        const surface::Rect& p = fit_.picture();
        const SDL_Rect bars[] = {{0, 0, target->w, p.y},
                                 {0, p.y + p.h, target->w, target->h - p.y - p.h},
                                 {0, p.y, p.x, p.h},
                                 {p.x + p.w, p.y, target->w - p.x - p.w, p.h}};
        const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
        for (const SDL_Rect& bar : bars) {
            if (bar.w > 0 && bar.h > 0) {
                SDL_FillRect(target, &bar, black);
            }
        }
    }

    // Window pixels of the rectangle shown (inside the picture) from the copy of the page: at
    // the page's own size straight from it, else resampled first.
    void draw(SDL_Surface* target, const surface::Rect& shown) {
        Uint8* to = static_cast<Uint8*>(target->pixels) + shown.y * target->pitch +
                    shown.x * target->format->BytesPerPixel;
        if (fit_.wholeFactor() == 1) {
            const surface::Rect& p = fit_.picture();
            const void* from =
                &shadow_[static_cast<size_t>(shown.y - p.y) * width_ + shown.x - p.x];
            SDL_ConvertPixels(shown.w, shown.h, SDL_PIXELFORMAT_RGB888, from, width_ * 4,
                              target->format->format, to, target->pitch);
            return;
        }
        // In bands of rows, so that a large window needs no second picture of its size.
        scaled_.resize(static_cast<size_t>(shown.w) * kBandRows);
        for (int y = 0; y < shown.h; y += kBandRows) {
            const surface::Rect band{shown.x, shown.y + y, shown.w,
                                     std::min(kBandRows, shown.h - y)};
            resampler_.resample(shadow_.data(), width_, band, scaled_.data(), shown.w);
            SDL_ConvertPixels(band.w, band.h, SDL_PIXELFORMAT_RGB888, scaled_.data(), shown.w * 4,
                              target->format->format, to + y * target->pitch, target->pitch);
        }
    }

    static constexpr int kBandRows = 64;

    SDL_Window* window_;
    int width_ = 0;
    int height_ = 0;
    int tilesX_ = 0;
    int tilesY_ = 0;
    bool copied_ = false;      // shadow_ holds a full copy of the page
    bool wholeWindow_ = true;  // the next upload covers the whole window
    uint64_t generation_ = 0;
    std::vector<uint32_t> shadow_;
    std::vector<uint64_t> versions_;
    std::vector<char> dirty_;
    std::vector<SDL_Rect> rects_;
    surface::WindowFit fit_;
    surface::Resampler resampler_;
    std::vector<uint32_t> scaled_;
};

// The terminal on standard input as it was when the window opened. A console read with line
// editing changes its modes while it waits; an end from the window thread puts them back.
struct TerminalModes {
    termios modes{};
    bool saved = false;
};
TerminalModes& terminalModes() {
    static TerminalModes terminal;
    return terminal;
}

void saveTerminalModes() {
    TerminalModes& t = terminalModes();
    t.saved = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &t.modes) == 0;
}

// Closing the window ends the program at once: the main thread may be blocked in a console
// read, so nothing waits for it.
[[noreturn]] void endProgram() {
    std::fflush(stdout);
    const TerminalModes& t = terminalModes();
    if (t.saved) tcsetattr(STDIN_FILENO, TCSANOW, &t.modes);
    _exit(exit_status::kExit);
}

#if defined(SDL_VIDEO_DRIVER_X11) && defined(PLOTGRAPH_X11)
// Another client may destroy the window (xdotool windowclose, a window manager's kill): for
// the user that is a close. SDL's next request on the window fails, and the X error would
// end the process with status 1; a window or drawable that no longer exists, when it is our
// window, is taken as a close. Other errors go on to the handler that was there before.
Window x11Window = 0;
XErrorHandler previousXErrorHandler = nullptr;

int onXError(Display* display, XErrorEvent* error) {
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (x11Window != 0 && error->resourceid == x11Window && gone) endProgram();
    return previousXErrorHandler != nullptr ? previousXErrorHandler(display, error) : 0;
}

void watchForDestruction(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    x11Window = info.info.x11.window;
    static bool installed = false;  // a later window of the process keeps the one handler
    if (!installed) {
        installed = true;
        previousXErrorHandler = XSetErrorHandler(onXError);
    }
}
#else
void watchForDestruction(SDL_Window*) {}
#endif

// Keys that produce no text but have a character code in a console.
int keyCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return '\r';
        case SDLK_BACKSPACE: return '\b';
        case SDLK_TAB: return '\t';
        case SDLK_ESCAPE: return 27;
        default: return 0;
    }
}

void deliverText(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte < 0x7f) {  // the font has printable ASCII only
            surface::deliverKey(byte);
        }
    }
}

// The surface gets page positions: a window position is mapped through the picture's place
// and scale in the window. A press in the bars beside the picture goes nowhere, and so does
// its release. Other releases and motion go to the nearest page position: while the button is
// held SDL reports the pointer even outside the window, and click codes must stay
// non-negative and inside the page.
class Pointer {
public:
    Pointer(int pageWidth, int pageHeight, int windowWidth, int windowHeight)
        : fit_(pageWidth, pageHeight, windowWidth, windowHeight) {}

    void resized(int windowWidth, int windowHeight) {
        fit_ = surface::WindowFit(fit_.pageWidth(), fit_.pageHeight(), windowWidth, windowHeight);
    }

    void press(int x, int y) {
        int pageX = 0;
        int pageY = 0;
        pressInBar_ = !fit_.toPage(x, y, pageX, pageY);
        if (!pressInBar_) {
            surface::deliverMouse(WM_LBUTTONDOWN, pageX, pageY);
        }
    }

    void release(int x, int y) {
        if (pressInBar_) {
            pressInBar_ = false;
            return;
        }
        deliverNearest(WM_LBUTTONUP, x, y);
    }

    void move(int x, int y) { deliverNearest(WM_MOUSEMOVE, x, y); }

private:
    void deliverNearest(int kind, int x, int y) {
        int pageX = 0;
        int pageY = 0;
        fit_.toNearestPage(x, y, pageX, pageY);
        surface::deliverMouse(kind, pageX, pageY);
    }

    surface::WindowFit fit_;
    bool pressInBar_ = false;
};

void handleWindowEvent(const SDL_WindowEvent& e, Presenter& presenter, Pointer& pointer) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE: endProgram();
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            pointer.resized(e.data1, e.data2);
            presenter.exposed();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED: presenter.exposed(); break;
        default: break;
    }
}

void handleEvent(const SDL_Event& e, Presenter& presenter, Pointer& pointer) {
    switch (e.type) {
        case SDL_QUIT: endProgram();
        case SDL_WINDOWEVENT: handleWindowEvent(e.window, presenter, pointer); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                pointer.press(e.button.x, e.button.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) {
                pointer.release(e.button.x, e.button.y);
            }
            break;
        case SDL_MOUSEMOTION: pointer.move(e.motion.x, e.motion.y); break;
        case SDL_TEXTINPUT: deliverText(e.text.text); break;
        case SDL_KEYDOWN:
            if (int code = keyCode(e.key.keysym.sym)) {
                surface::deliverKey(code);
            }
            break;
        default: break;
    }
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The video drivers that put a window on a screen, for the displays the environment names.
// Left alone, SDL would fall back to its off-screen driver and "open" a window nobody sees.
// An explicit SDL_VIDEODRIVER is the user's choice and is kept.
std::string displayDrivers() {
    const std::string requested = environment("SDL_VIDEODRIVER");
    if (!requested.empty()) {
        return requested;
    }
    std::string drivers;
    if (!environment("DISPLAY").empty()) {
        drivers = "x11";
    }
    if (!environment("WAYLAND_DISPLAY").empty()) {
        drivers += drivers.empty() ? "wayland" : ",wayland";
    }
    return drivers;
}

std::string displayNames() {
    std::string names;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const std::string value = environment(name);
        if (!value.empty()) {
            names += (names.empty() ? " (" : ", ") + std::string(name) + "=" + value;
        }
    }
    return names.empty() ? names : names + ")";
}

// A scale as the user writes it: digits with an optional fraction, from kMinScale to kMaxScale.
bool parseScale(const std::string& text, double& scale) {
    // No sign, exponent, spaces or bare dot: what strtod would also take is refused first.
    auto digits = [](const std::string& s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    };
    const std::size_t dot = text.find('.');
    if (!digits(text.substr(0, dot))) return false;
    if (dot != std::string::npos && !digits(text.substr(dot + 1))) return false;
    const double value = std::strtod(text.c_str(), nullptr);
    if (!(value >= kMinScale && value <= kMaxScale)) return false;
    scale = value;
    return true;
}

// The scale a display calls for when the user asked for none. Under X11 nothing else scales
// a window for a dense screen: the whole number nearest to the display's dots per inch over
// 96 (so 144 dpi and up opens twice as large), lowered until the window fits the display's
// usable area, and at least 1. Wayland compositors scale windows themselves.
int displayScale(int width, int height) {
    const char* driver = SDL_GetCurrentVideoDriver();
    float dpi = 0;
    SDL_Rect usable;
    if (driver == nullptr || std::string(driver) != "x11" ||
        SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) != 0 || !(dpi > 0) ||
        SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return 1;
    }
    int scale = int(std::lround(std::min<double>(dpi, 96 * kMaxScale) / 96));
    while (scale > 1 && (width * scale > usable.w || height * scale > usable.h)) {
        --scale;
    }
    return std::max(scale, 1);
}

class WindowThread {
public:
    // Starts the thread and returns once the window exists; on failure returns the reason.
    // scale: the window's size over the page's, or 0 for what the display calls for.
    std::string start(int width, int height, const char* title, double scale) {
        {
            std::lock_guard<std::mutex> lock(startup_.mutex);
            startup_.finished = false;
            startup_.error.clear();
        }
        stop_ = Stop::kNo;
        thread_ = std::thread(&WindowThread::run, this, width, height, std::string(title), scale);
        std::unique_lock<std::mutex> lock(startup_.mutex);
        startup_.done.wait(lock, [this] { return startup_.finished; });
        const std::string error = startup_.error;
        lock.unlock();
        if (!error.empty()) {
            thread_.join();
        }
        return error;
    }

    // kClose hides the window and ends the thread (closegraph). kPark, at the
    // exit of the process, only parks the thread where it touches nothing of the core: the
    // exit takes the window and the display connection with it, and SDL's teardown there
    // would only cost time (libX11 frees a lock while holding it, which ThreadSanitizer
    // reports; the thread's SDL state would be reported as leaked once the thread is gone).
    enum class Stop { kNo, kClose, kPark };

    void stop(Stop how) {
        if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) {
            return;  // not running, or asked from the window thread itself (it cannot join)
        }
        {
            std::lock_guard<std::mutex> lock(stopMutex_);
            stop_ = how;
        }
        // No wake-up event: SDL_PushEvent from this thread writes to the display connection
        // and can reach a window the window thread is destroying (an X error ends the
        // process). The window thread's wait times out every frame and sees the request.
        if (how == Stop::kClose) {
            thread_.join();
            return;
        }
        // Bounded, so that an exit never hangs on a window thread stuck in the display.
        std::unique_lock<std::mutex> lock(stopMutex_);
        stopChanged_.wait_for(lock, std::chrono::seconds(2), [this] { return parked_; });
    }

private:
    Stop stopRequested() {
        std::lock_guard<std::mutex> lock(stopMutex_);
        return stop_;
    }

    void finishStartup(const std::string& error) {
        std::lock_guard<std::mutex> lock(startup_.mutex);
        startup_.error = error;
        startup_.finished = true;
        startup_.done.notify_one();
    }

    void run(int width, int height, std::string title, double scale) {
        const std::string drivers = displayDrivers();
        if (drivers.empty()) {
            finishStartup("no display (DISPLAY is not set)");
            return;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
        // Ctrl-C and SIGTERM keep their usual meaning for a console program.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The window surface stays the display's own shared-memory image: a GL context
        // would bring driver threads and start-up cost for no gain on a 2-D page.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // A calculus tool has no reason to keep the screen saver away.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            const std::string error = SDL_GetError() + displayNames();
            SDL_Quit();
            finishStartup(error);
            return;
        }
        if (scale == 0) {
            scale = displayScale(width, height);
        }
        SDL_Window* window = SDL_CreateWindow(title.c_str(), 0, 0, int(std::lround(width * scale)),
                                              int(std::lround(height * scale)),
                                              SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        if (window == nullptr) {
            const std::string error = SDL_GetError();
            SDL_Quit();
            finishStartup(error);
            return;
        }
        // Below a quarter of the page's size nothing would be legible.
        SDL_SetWindowMinimumSize(window, std::max(width / 4, 1), std::max(height / 4, 1));
        SDL_StartTextInput();
        watchForDestruction(window);
        finishStartup("");
        loop(window, SDL_Point{width, height});
        if (stopRequested() == Stop::kPark) {
            park();
        }
        // closegraph hides the window and leaves SDL as it is: its teardown under X can send
        // an event to the window it is destroying, and the X error that follows ends the
        // process. A later initwindow makes a new window on the same SDL.
        SDL_HideWindow(window);
        SDL_TLSCleanup();  // what SDL keeps for this thread would outlive it
    }

    // Never returns: the process is exiting and ends the thread with it.
    void park() {
        std::unique_lock<std::mutex> lock(stopMutex_);
        parked_ = true;
        stopChanged_.notify_all();
        stopChanged_.wait(lock, [] { return false; });
    }

    void loop(SDL_Window* window, const SDL_Point& size) {
        Presenter presenter(window);
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        Pointer pointer(size.x, size.y, windowWidth, windowHeight);
        Uint32 nextPresent = SDL_GetTicks();
        while (stopRequested() == Stop::kNo) {
            const Uint32 now = SDL_GetTicks();
            const int timeout = SDL_TICKS_PASSED(now, nextPresent) ? 0 : int(nextPresent - now);
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, timeout)) {
                handleEvent(e, presenter, pointer);
                while (SDL_PollEvent(&e)) {
                    handleEvent(e, presenter, pointer);
                }
            }
            if (SDL_TICKS_PASSED(SDL_GetTicks(), nextPresent)) {
                // The drawing thread composes a pending frame at its next repaint request;
                // the next refresh shows it.
                presentdue().store(true, std::memory_order_relaxed);
                presenter.present();
                nextPresent = SDL_GetTicks() + kFrameMs;
            }
        }
    }

    Startup startup_;
    std::thread thread_;
    std::mutex stopMutex_;
    std::condition_variable stopChanged_;
    Stop stop_ = Stop::kNo;
    bool parked_ = false;
};

// Never destroyed: the thread is stopped by backend_close or parked at exit, never by a
// destructor running after the core's pages are gone.
WindowThread& windowThread() {
    static WindowThread* thread = new WindowThread;
    return *thread;
}

void stopAtExit() { windowThread().stop(WindowThread::Stop::kPark); }

}  // namespace

void backend_open(int width, int height, const char* title) {
    saveTerminalModes();
    double scale = 0;
    const std::string requested = environment(kScaleVariable);
    if (!requested.empty() && !parseScale(requested, scale)) {
        std::fprintf(stderr,
                     "plotgraph: the window scale \"%s\" is not a number from %g to %g "
                     "(--scale, %s)\n",
                     requested.c_str(), kMinScale, kMaxScale, kScaleVariable);
        std::exit(exit_status::kBadUsage);
    }
    const std::string error = windowThread().start(width, height, title ? title : "", scale);
    if (!error.empty()) {
        std::fprintf(stderr, "plotgraph: cannot open the window: %s\n", error.c_str());
        std::exit(exit_status::kNoWindow);
    }
    static bool registered = false;
    if (!registered) {
        registered = true;
        // The window thread delivers input into the core until it stops; asking for the
        // queues first makes them outlive the exit handler that stops the thread.
        surface::inputPending();
        std::atexit(stopAtExit);
    }
}

void backend_close() { windowThread().stop(WindowThread::Stop::kClose); }

void backend_delay(int msec) {
    if (msec > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(msec));
    }
}

void backend_waitforinput(int msec) { surface::waitInputFor(msec); }
