// Memory for page pixels. On Linux large blocks come straight from the system, 2 MB aligned
// and marked for huge pages where the kernel offers them: a fresh 1200 x 600 page in small
// pages costs some 700 page faults, which dominate a short run such as one integral.
// Elsewhere (the browser build among them) it is the standard allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define PLOTGRAPH_PAGE_MMAP 1
#else
#define PLOTGRAPH_PAGE_MMAP 0
#endif

namespace surface {

template <class T>
struct PageAllocator {
    using value_type = T;

    PageAllocator() = default;
    template <class U>
    PageAllocator(const PageAllocator<U>&) {}

#if PLOTGRAPH_PAGE_MMAP
    static constexpr size_t kHuge = size_t(2) << 20;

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
#else
    T* allocate(size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, size_t n) { std::allocator<T>().deallocate(p, n); }
#endif

    template <class U>
    bool operator==(const PageAllocator<U>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const PageAllocator<U>&) const {
        return false;
    }

#if PLOTGRAPH_PAGE_MMAP
private:
    static size_t roundUp(size_t bytes) { return (bytes + kHuge - 1) & ~(kHuge - 1); }
#endif
};

}  // namespace surface

#undef PLOTGRAPH_PAGE_MMAP
