// Page memory: large blocks (a page's pixels) and small ones come back usable and are freed.
#include "surface/page_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Pixels = std::vector<uint32_t, surface::PageAllocator<uint32_t>>;

TEST(PageMemory, LargeAndSmallBlocksHoldWhatIsWritten) {
    for (size_t count : {size_t(16), size_t(1200) * 600, size_t(8192) * 700}) {
        SCOPED_TRACE(count);
        Pixels p(count, 0x00ABCDEF);
        p.back() = 7;
        EXPECT_EQ(p.front(), 0x00ABCDEFu);
        EXPECT_EQ(p[count / 2], count / 2 == count - 1 ? 7u : 0x00ABCDEFu);
        Pixels copy = p;
        EXPECT_EQ(copy, p);
        p.assign(count / 2 + 1, 1);  // reallocation frees the old block
        EXPECT_EQ(p.back(), 1u);
    }
}

#if defined(__linux__)
TEST(PageMemory, PageSizedBlocksAreHugePageAligned) {
    Pixels p(size_t(1200) * 600);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p.data()) % (uintptr_t(2) << 20), 0u);
}
#endif

}  // namespace
