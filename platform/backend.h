// Contract between the surface core (pages, raster, font, queues) and a window backend.
//
// Every backend (window_sdl.cpp, window_win32.cpp, window_headless.cpp, window_web.cpp)
// provides the four backend_ functions, and is built as one archive with the core
// (platform/CMakeLists.txt). The real-window ones share the window_ files: the window thread's
// life (with backend_delay and backend_waitforinput), the presenter, the pointer and the scale.
// The core provides the rest: page memory, the input queues that a backend fills, and the
// lock that guards the shown page while a window thread reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "surface/page_memory.h"

namespace surface {

constexpr int kTile = 32;  // side of a page tile in pixels

// One drawing page: pixels 0x00RRGGBB, row-major, and one version per tile. A version
// names the tile's content: equal versions mean equal pixels, so copies can skip them.
struct Page {
    int width = 0;
    int height = 0;
    int tilesX = 0;
    int tilesY = 0;
    std::vector<uint32_t, PageAllocator<uint32_t>> pixels;
    std::vector<uint64_t> tileVersion;
};

constexpr int kPages = 3;
constexpr int kShownPage = 0;

// Page n (0 <= n < kPages); valid after initwindow.
Page& page(int n);
// Held by the core while it writes the shown page, and by a window thread while it reads it.
std::mutex& shownPageMutex();
// Bumped (under shownPageMutex) each time the shown page changes.
uint64_t shownPageGeneration();

// Input side, called by a backend from whatever thread delivers input. Each queues the
// event if its kind is enabled, updates the pointer position and calls the registered
// handler of that kind.
void deliverMouse(int kind, int x, int y);
void deliverKey(int key);
// True when any input is queued (used by waitforinput implementations).
bool inputPending();
// Lets a backend block until input is queued or the deadline passes.
void waitInputFor(int msec);

// The list last given by setlabelledareas (empty after closegraph), for a backend that
// offers it to the user; read on the drawing thread. The generation moves at every change.
struct LabelledArea {
    int role;
    int left, top, width, height;
    std::string label;
};
const std::vector<LabelledArea>& labelledAreas();
uint64_t labelledAreasGeneration();

// While delaycounting runs: the text its window title begins with, else null. Read by a
// backend's delay on the drawing thread.
const char* delayTitlePrefix();

}  // namespace surface

// Provided by each backend.
// Opens the window (or nothing, headless); pages are already allocated by the core.
void backend_open(int width, int height, const char* title);
void backend_close();
void backend_delay(int msec);
void backend_waitforinput(int msec);
