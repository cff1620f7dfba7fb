// The SDL2 window backend. A thread of its own owns SDL: it creates the window, shows page 0
// of the surface when it changed (at most once per display refresh) or was exposed, and turns
// SDL events into the core's input calls. The drawing thread never waits for a present: it
// shares only the shown page (under shownPageMutex), the input queues (guarded by the core)
// and the atomic presentdue flag, which this thread sets once per refresh.
//
// This is the only file that includes <SDL.h>.
#include <SDL.h>
#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend.h"
#include "terminal_modes.h"
#include "window/frame_pacer.h"
#include "window/window_input.h"
#include "window/window_presenter.h"
#include "window/window_scale.h"
#include "window/window_thread.h"

namespace {

// The window's own surface as the presenter draws into it.
class SurfaceTarget : public surface::PresentTarget {
public:
    explicit SurfaceTarget(SDL_Surface* target) : target_(target) {}

    void fill(const surface::Rect& r) override {
        const SDL_Rect rect{r.x, r.y, r.w, r.h};
        SDL_FillRect(target_, &rect, SDL_MapRGB(target_->format, 0, 0, 0));
    }

    void put(const surface::Rect& r, const uint32_t* rows, int pitch, int column) override {
        Uint8* to = static_cast<Uint8*>(target_->pixels) + r.y * target_->pitch +
                    r.x * target_->format->BytesPerPixel;
        SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, rows + column, pitch * 4,
                          target_->format->format, to, target_->pitch);
    }

private:
    SDL_Surface* target_;
};

// Shows what changed of page 0 since the last present, or all of it after an expose.
void present(SDL_Window* window, surface::Presenter& presenter, std::vector<SDL_Rect>& rects) {
    presenter.copyShownPage();
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr) {
        return;  // retry on the next refresh
    }
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
        presenter.exposed();
        return;
    }
    SurfaceTarget to(target);
    const bool drew = presenter.present(target->w, target->h, to);
    if (SDL_MUSTLOCK(target)) {
        SDL_UnlockSurface(target);
    }
    if (!drew) {
        return;
    }
    if (presenter.drewWholeWindow()) {
        SDL_UpdateWindowSurface(window);
        return;
    }
    rects.clear();
    for (const surface::Rect& r : presenter.drawn()) {
        rects.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
    }
    SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
}

// Closing the window ends the program at once: the main thread may be blocked in a console
// read, so nothing waits for it.
[[noreturn]] void endProgram() {
    std::fflush(stdout);
    terminal::restoreModes();
    _exit(surface::windowEndStatuses().closed);
}

#if defined(SDL_VIDEO_DRIVER_X11) && defined(PLOTGRAPH_X11)
// Another client may destroy the window (xdotool windowclose, a window manager's kill): for
// the user that is a close. SDL's next request on the window fails, and the X error would
// end the process with status 1; a window or drawable that no longer exists, when it is our
// window, is taken as a close. Other errors go on to the handler that was there before.
Window x11Window = 0;
XErrorHandler previousXErrorHandler = nullptr;

[[noreturn]] void endOnXFailure(bool outOfMemory) {
    std::fflush(stdout);
    if (terminal::restoreModes()) std::fputs("\n", stderr);  // after the half-typed line
    std::fputs(outOfMemory ? "plotgraph: memory ran out\n"
                           : "plotgraph: the display connection was lost\n",
               stderr);
    const surface::WindowEndStatuses& statuses = surface::windowEndStatuses();
    _exit(outOfMemory ? statuses.outOfMemory : statuses.displayLost);
}

int onXError(Display* display, XErrorEvent* error) {
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (x11Window != 0 && error->resourceid == x11Window && gone) endProgram();
    // The server had no memory for a request of ours (the window's image, say).
    if (error->error_code == BadAlloc) endOnXFailure(true);
    return previousXErrorHandler != nullptr ? previousXErrorHandler(display, error) : 0;
}

// The connection itself gone (the server ended, or another client killed ours), or no memory
// left to talk over it: Xlib would end the process with status 1, as if no window had
// opened, and leave the terminal in the line editor's modes.
int onXConnectionLost(Display*) { endOnXFailure(errno == ENOMEM); }

// From before SDL opens the display, so that a failure while it does ends as any other.
void catchX11Failures() {
    static bool installed = false;  // a later window of the process keeps the handlers
    if (!installed) {
        installed = true;
        previousXErrorHandler = XSetErrorHandler(onXError);
        XSetIOErrorHandler(onXConnectionLost);
    }
}

void watchX11(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    x11Window = info.info.x11.window;
}
#else
void catchX11Failures() {}
void watchX11(SDL_Window*) {}
#endif

// Whether bytes more of address space can be had now. The window system's libraries end the
// process (a crash, an assertion, an exit of their own) when an allocation fails inside them,
// so the room they need is made sure of before they are called: what opening the display and
// a window of width x height costs, measured under X with room to spare.
bool roomForWindow(int width, int height) {
    constexpr std::size_t kDisplay = std::size_t(16) << 20;
    const std::size_t bytes = kDisplay + 3 * std::size_t(width) * std::size_t(height) * 4;
    void* room =
        mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    munmap(room, bytes);
    return true;
}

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
        surface::deliverTyped(static_cast<unsigned char>(*c));
    }
}

void handleWindowEvent(const SDL_WindowEvent& e, surface::Presenter& presenter,
                       surface::Pointer& pointer) {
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

void handleEvent(const SDL_Event& e, surface::Presenter& presenter, surface::Pointer& pointer) {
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
                surface::deliverTyped(code);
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

// What the display holds for the window. Under X11 nothing else scales a window for a dense
// screen; Wayland compositors scale windows themselves.
surface::DisplayRoom displayRoom() {
    surface::DisplayRoom room;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        room.usableWidth = usable.w;
        room.usableHeight = usable.h;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    float dpi = 0;
    if (driver != nullptr && std::string(driver) == "x11" &&
        SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 && dpi > 0) {
        room.dpi = dpi;
    }
    return room;
}

void loop(SDL_Window* window, int pageWidth, int pageHeight) {
    surface::Presenter presenter;
    std::vector<SDL_Rect> rects;
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    surface::Pointer pointer(pageWidth, pageHeight, windowWidth, windowHeight);
    surface::FramePacer pacer;
    std::string title;
    while (surface::windowThread().stopRequested() == surface::WindowThread::Stop::kNo) {
        if (surface::windowThread().titleRequested(title)) {
            SDL_SetWindowTitle(window, title.c_str());
        }
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, pacer.waitMs())) {
            handleEvent(e, presenter, pointer);
            while (SDL_PollEvent(&e)) {
                handleEvent(e, presenter, pointer);
            }
        }
        if (pacer.due()) {
            present(window, presenter, rects);
        }
    }
}

// The window thread. requested: the window's size over the page's as the user asked for it,
// or 0 for none.
void run(int width, int height, const std::string& title, double requested) {
    surface::WindowThread& thread = surface::windowThread();
    const std::string drivers = displayDrivers();
    if (drivers.empty()) {
        thread.started("no display (DISPLAY is not set)");
        return;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    // Ctrl-C and SIGTERM keep their usual meaning for a console program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface stays the display's own shared-memory image: a GL context would
    // bring driver threads and start-up cost for no gain on a 2-D page.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A calculus tool has no reason to keep the screen saver away.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!roomForWindow(width, height)) {
        thread.started(surface::kNoMemoryForWindow);
        return;
    }
    catchX11Failures();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const std::string error = SDL_GetError() + displayNames();
        SDL_Quit();
        thread.started(error);
        return;
    }
    const surface::DisplayRoom room = displayRoom();
    const double scale = surface::windowScale(requested, room, width, height);
    surface::reportLoweredScale(requested, scale, room);
    if (!roomForWindow(int(std::lround(width * scale)), int(std::lround(height * scale)))) {
        SDL_Quit();
        thread.started(surface::kNoMemoryForWindow);
        return;
    }
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), 0, 0, int(std::lround(width * scale)),
                         int(std::lround(height * scale)), SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        const std::string error = SDL_GetError();
        SDL_Quit();
        thread.started(error);
        return;
    }
    // Below a quarter of the page's size nothing would be legible.
    SDL_SetWindowMinimumSize(window, std::max(width / 4, 1), std::max(height / 4, 1));
    SDL_StartTextInput();
    watchX11(window);
    thread.started("");
    loop(window, width, height);
    if (thread.stopRequested() == surface::WindowThread::Stop::kPark) {
        // SDL's teardown at exit: libX11 frees a lock while holding it, which ThreadSanitizer
        // reports, and the thread's SDL state would be reported as leaked once it is gone.
        thread.park();
    }
    // closegraph hides the window and leaves SDL as it is: its teardown under X can send an
    // event to the window it is destroying, and the X error that follows ends the process. A
    // later initwindow makes a new window on the same SDL. No wake-up event reaches this
    // thread either: SDL_PushEvent from another thread writes to the display connection and
    // can reach a window being destroyed.
    SDL_HideWindow(window);
    SDL_TLSCleanup();  // what SDL keeps for this thread would outlive it
}

}  // namespace

void backend_open(int width, int height, const char* title) {
    surface::openWindow(width, height, title, run);
}
