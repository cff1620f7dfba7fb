// The Win32 window backend. A thread of its own owns the window: it creates it, runs its
// message loop, shows page 0 of the surface when it changed (at most once per display
// refresh) or was exposed, and turns window messages into the core's input calls. It shares
// with the drawing thread what the SDL backend does: the shown page (under shownPageMutex),
// the input queues and the presentdue flag.
//
// The window is aware of each monitor's dots per inch: its sizes are in the monitor's own
// pixels, it opens at the scale the monitor calls for, and it follows a move to a monitor of
// another density.
//
// The window is the only Win32 code here; the console's (console_break, console_hold) and the
// output file's include <windows.h> for their own few calls.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend.h"
#include "console_hold.h"
#include "graphics.h"
#include "window/frame_pacer.h"
#include "window/window_input.h"
#include "window/window_presenter.h"
#include "window/window_scale.h"
#include "window/window_thread.h"

namespace {

constexpr wchar_t kClassName[] = L"PlotGraphWindow";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = 0;
constexpr UINT_PTR kSizeMoveTimer = 1;

// The per-monitor functions of Windows 10 (1703 on) and 8.1, found at run time: where they
// are missing the window is sized for the system's dots per inch.
struct DpiFunctions {
    using SetThreadContext = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
    using ForWindow = UINT(WINAPI*)(HWND);
    using AdjustRect = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    using ForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

    SetThreadContext setThreadContext = nullptr;
    ForWindow forWindow = nullptr;
    AdjustRect adjustRect = nullptr;
    ForMonitor forMonitor = nullptr;

    DpiFunctions() {
        if (HMODULE user = GetModuleHandleW(L"user32.dll")) {
            setThreadContext = reinterpret_cast<SetThreadContext>(
                reinterpret_cast<void*>(GetProcAddress(user, "SetThreadDpiAwarenessContext")));
            forWindow = reinterpret_cast<ForWindow>(
                reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")));
            adjustRect = reinterpret_cast<AdjustRect>(
                reinterpret_cast<void*>(GetProcAddress(user, "AdjustWindowRectExForDpi")));
        }
        if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
            forMonitor = reinterpret_cast<ForMonitor>(
                reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
        }
    }
};

const DpiFunctions& dpiFunctions() {
    static const DpiFunctions functions;
    return functions;
}

// The window thread's windows are sized in each monitor's own pixels (with the manifest's
// awareness or without it).
void becomeDpiAware() {
    const DpiFunctions& f = dpiFunctions();
    if (f.setThreadContext != nullptr &&
        (f.setThreadContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) != nullptr ||
         f.setThreadContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE) != nullptr)) {
        return;
    }
    SetProcessDPIAware();
}

UINT systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? UINT(dpi) : USER_DEFAULT_SCREEN_DPI;
}

UINT monitorDpi(HMONITOR monitor) {
    UINT x = 0;
    UINT y = 0;
    const DpiFunctions& f = dpiFunctions();
    if (f.forMonitor != nullptr && f.forMonitor(monitor, 0 /* effective */, &x, &y) == S_OK &&
        x > 0) {
        return x;
    }
    return systemDpi();
}

UINT windowDpi(HWND window) {
    const DpiFunctions& f = dpiFunctions();
    const UINT dpi = f.forWindow != nullptr ? f.forWindow(window) : 0;
    return dpi > 0 ? dpi : systemDpi();
}

// The window's outer size for a client area of width x height at dpi.
SIZE outerSize(int width, int height, UINT dpi) {
    RECT r{0, 0, width, height};
    const DpiFunctions& f = dpiFunctions();
    if (f.adjustRect == nullptr || !f.adjustRect(&r, kStyle, FALSE, kExStyle, dpi)) {
        AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
    }
    return SIZE{r.right - r.left, r.bottom - r.top};
}

std::wstring wide(const std::string& text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring result(n > 0 ? size_t(n) : 1, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &result[0], n);
    result.resize(result.size() - 1);
    return result;
}

std::string lastError(const char* what) {
    char text[256] = "";
    const DWORD code = GetLastError();
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   text, sizeof text, nullptr);
    std::string message = std::string(what) + ": " + text;
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message;
}

// A device context of the window as the presenter draws into it: each piece a 32-bit
// top-down DIB, whose pixels are the page's own 0x00RRGGBB.
class DcTarget : public surface::PresentTarget {
public:
    explicit DcTarget(HDC dc) : dc_(dc) {}

    void fill(const surface::Rect& r) override {
        const RECT rect{r.x, r.y, r.x + r.w, r.y + r.h};
        FillRect(dc_, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }

    void put(const surface::Rect& r, const uint32_t* rows, int pitch, int column) override {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = pitch;
        info.bmiHeader.biHeight = -r.h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc_, r.x, r.y, DWORD(r.w), DWORD(r.h), column, 0, 0, UINT(r.h), rows,
                          &info, DIB_RGB_COLORS);
    }

private:
    HDC dc_;
};

// What the window procedure works with; it lives on the window thread's stack.
struct Window {
    Window(int width, int height, int clientWidth, int clientHeight)
        : pageWidth(width), pageHeight(height), pointer(width, height, clientWidth, clientHeight) {}

    int pageWidth;
    int pageHeight;
    surface::Presenter presenter;
    surface::Pointer pointer;
    surface::FramePacer pacer;
};

// Shows what changed of page 0 since the last present, or all of it after exposed().
void present(HWND hwnd, Window& w, HDC dc) {
    w.presenter.copyShownPage();
    RECT client;
    if (!GetClientRect(hwnd, &client)) return;
    DcTarget target(dc);
    w.presenter.present(client.right - client.left, client.bottom - client.top, target);
}

void presentNow(HWND hwnd, Window& w) {
    if (HDC dc = GetDC(hwnd)) {
        present(hwnd, w, dc);
        ReleaseDC(hwnd, dc);
    }
}

HANDLE drawingThread = nullptr;  // the thread that opened the window

// The close box ends the program at once: the main thread may be blocked in a console read,
// so nothing waits for it. Nothing of the process's teardown runs either (ExitProcess would
// run the runtime's detach callbacks while the drawing thread may still be drawing). A
// console made for the program alone first waits for Enter, with the drawing thread stopped
// where it is and its console read given up, so that the Enter is not taken as its line.
[[noreturn]] void endProgram(HWND hwnd) {
    std::fflush(nullptr);
    if (console_hold::ownedAlone()) {
        ShowWindow(hwnd, SW_HIDE);
        const bool reading = surface::typedKeysTaken();
        if (drawingThread != nullptr) {
            SuspendThread(drawingThread);
            CancelSynchronousIo(drawingThread);
            // A console read that was not given up (Wine's) is ended with an Enter of ours,
            // so that the user's Enter goes to the question below; where it was given up, the
            // question's start discards that Enter.
            if (reading) console_hold::endPendingLine();
        }
        console_hold::waitForEnter();
    }
    TerminateProcess(GetCurrentProcess(), surface::windowEndStatuses().closed);
    std::abort();  // not reached
}

// Where the window goes: beside the program's console, to its right or else below it, inside
// the console's monitor's work area, so that the console stays in sight; where neither side
// has room, to the left or above, and at the work area's corner when nothing fits.
POINT placeBesideConsole(const SIZE& outer) {
    HWND console = GetConsoleWindow();
    RECT c{};
    if (console == nullptr || !IsWindowVisible(console) || !GetWindowRect(console, &c)) {
        return POINT{0, 0};
    }
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromWindow(console, MONITOR_DEFAULTTONEAREST), &info)) {
        return POINT{0, 0};
    }
    const RECT& work = info.rcWork;
    auto clamp = [](LONG at, LONG size, LONG low, LONG high) {
        return std::max(low, std::min(at, high - size));
    };
    const LONG y = clamp(c.top, outer.cy, work.top, work.bottom);
    const LONG x = clamp(c.left, outer.cx, work.left, work.right);
    if (c.right + outer.cx <= work.right) return POINT{c.right, y};
    if (c.bottom + outer.cy <= work.bottom) return POINT{x, c.bottom};
    if (c.left - outer.cx >= work.left) return POINT{c.left - outer.cx, y};
    if (c.top - outer.cy >= work.top) return POINT{x, c.top - outer.cy};
    return POINT{work.left, work.top};
}

LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Window& w) {
    switch (message) {
        case WM_CLOSE: endProgram(hwnd);
        case WM_ERASEBKGND: return 1;  // every pixel is painted by the presenter
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            w.presenter.exposed();
            if (dc != nullptr) present(hwnd, w, dc);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_SIZE:
            // The whole window is painted anew (the class redraws on any change of size).
            w.pointer.resized(LOWORD(lParam), HIWORD(lParam));
            w.presenter.exposed();
            return 0;
        // While the user moves or sizes the window, Windows runs a loop of its own: a timer
        // keeps the frames coming.
        case WM_ENTERSIZEMOVE:
            SetTimer(hwnd, kSizeMoveTimer, UINT(surface::FramePacer::kRefresh.count()), nullptr);
            return 0;
        case WM_EXITSIZEMOVE: KillTimer(hwnd, kSizeMoveTimer); return 0;
        case WM_TIMER:
            if (wParam == kSizeMoveTimer && w.pacer.due()) presentNow(hwnd, w);
            return 0;
        case WM_GETMINMAXINFO: {
            // Below a quarter of the page's size nothing would be legible.
            const SIZE least = outerSize(std::max(w.pageWidth / 4, 1),
                                         std::max(w.pageHeight / 4, 1), windowDpi(hwnd));
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = POINT{least.cx, least.cy};
            return 0;
        }
        case WM_DPICHANGED: {
            // Windows proposes the size that keeps the window's look on the new monitor.
            const RECT* proposed = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(hwnd, nullptr, proposed->left, proposed->top,
                         proposed->right - proposed->left, proposed->bottom - proposed->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_LBUTTONDOWN:
            // Held, the button keeps the pointer's messages coming from outside the window.
            SetCapture(hwnd);
            w.pointer.press(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONUP:
            ReleaseCapture();
            w.pointer.release(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_MOUSEMOVE: w.pointer.move(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
        case WM_CHAR: surface::deliverTyped(int(wParam)); return 0;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* w = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (w == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    return handleMessage(hwnd, message, wParam, lParam, *w);
}

bool registerClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // A new size moves and scales the whole picture.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = kClassName;
    // A later initwindow of the process finds the class there.
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// What the primary monitor holds for the window's client area.
surface::DisplayRoom displayRoom(const SIZE& frame) {
    surface::DisplayRoom room;
    HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info)) {
        room.usableWidth = info.rcWork.right - info.rcWork.left - frame.cx;
        room.usableHeight = info.rcWork.bottom - info.rcWork.top - frame.cy;
    }
    room.dpi = monitorDpi(monitor);
    return room;
}

void loop(HWND hwnd, Window& w) {
    surface::WindowThread& thread = surface::windowThread();
    std::string title;
    while (thread.stopRequested() == surface::WindowThread::Stop::kNo) {
        if (thread.titleRequested(title)) SetWindowTextW(hwnd, wide(title).c_str());
        MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(w.pacer.waitMs()), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (w.pacer.due()) presentNow(hwnd, w);
    }
}

// The window thread. requested: the window's size over the page's as the user asked for it,
// or 0 for none.
void run(int width, int height, const std::string& title, double requested) {
    surface::WindowThread& thread = surface::windowThread();
    becomeDpiAware();
    if (!registerClass()) {
        thread.started(lastError("RegisterClassExW"));
        return;
    }
    const UINT dpi = monitorDpi(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
    const SIZE frame = outerSize(0, 0, dpi);
    const surface::DisplayRoom room = displayRoom(frame);
    const double scale = surface::windowScale(requested, room, width, height);
    surface::reportLoweredScale(requested, scale, room);
    const int clientWidth = int(std::lround(width * scale));
    const int clientHeight = int(std::lround(height * scale));
    Window w(width, height, clientWidth, clientHeight);
    const SIZE outer = outerSize(clientWidth, clientHeight, dpi);
    const POINT at = placeBesideConsole(outer);
    HWND hwnd =
        CreateWindowExW(kExStyle, kClassName, wide(title).c_str(), kStyle, at.x, at.y, outer.cx,
                        outer.cy, nullptr, nullptr, GetModuleHandleW(nullptr), &w);
    if (hwnd == nullptr) {
        thread.started(lastError("CreateWindowExW"));
        return;
    }
    ShowWindow(hwnd, SW_SHOWNORMAL);
    thread.started("");
    loop(hwnd, w);
    if (thread.stopRequested() == surface::WindowThread::Stop::kPark) {
        thread.park();
    }
    DestroyWindow(hwnd);
}

}  // namespace

void backend_open(int width, int height, const char* title) {
    if (drawingThread == nullptr) {
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                        &drawingThread, THREAD_SUSPEND_RESUME | THREAD_TERMINATE, FALSE, 0);
    }
    surface::openWindow(width, height, title, run);
}
