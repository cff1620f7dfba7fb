// Contract between the surface core (pages, raster, font, queues) and a window backend.
//
// Every backend (window_sdl.cpp, window_headless.cpp) provides the four backend_ functions.
// The core provides the rest: page memory, the input queues that a backend fills, and the
// lock that guards the shown page while a window thread reads it.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace surface {

constexpr int kTile = 32;  // side of a page tile in pixels

// Memory for page pixels: large blocks come straight from the system, 2 MB aligned and marked
// for huge pages where the kernel offers them. A fresh 1200 x 600 page in small pages costs
// some 700 page faults, which dominate a short run such as one integral.
template <class T>
struct PageAllocator {
    using value_type = T;
    static constexpr size_t kHuge = size_t(2) << 20;

    PageAllocator() = default;
    template <class U>
    PageAllocator(const PageAllocator<U>&) {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kHuge / 2) return std::allocator<T>().allocate(n);
        const size_t size = roundUp(bytes);
        void* raw =
            mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) throw std::bad_alloc();
        // Keep only the aligned middle of the mapping.
        const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
        const uintptr_t aligned = (start + kHuge - 1) & ~(uintptr_t(kHuge) - 1);
        if (aligned > start) munmap(raw, aligned - start);
        const size_t tail = (start + size + kHuge) - (aligned + size);
        if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
        madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
        return reinterpret_cast<T*>(aligned);
    }
    void deallocate(T* p, size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kHuge / 2) {
            std::allocator<T>().deallocate(p, n);
        } else {
            munmap(p, roundUp(bytes));
        }
    }
    template <class U>
    bool operator==(const PageAllocator<U>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const PageAllocator<U>&) const {
        return false;
    }

private:
    static size_t roundUp(size_t bytes) { return (bytes + kHuge - 1) & ~(kHuge - 1); }
};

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

}  // namespace surface

// Provided by each backend.
// Opens the window (or nothing, headless); pages are already allocated by the core.
void backend_open(int width, int height, const char* title);
void backend_close();
void backend_delay(int msec);
void backend_waitforinput(int msec);
