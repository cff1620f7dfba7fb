// Page copies: inclusive bounds, clipping, odd buffers, tile versions and the shown page's
// generation, the window thread's locked reads.
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "backend.h"
#include "surface_fixture.h"

namespace {

std::vector<unsigned char> captured(int l, int t, int r, int b) {
    std::vector<unsigned char> buf(imagesize(l, t, r, b));
    getimage(l, t, r, b, buf.data());
    return buf;
}

}  // namespace

TEST_F(SurfaceTest, CopiesIncludeBothBounds) {
    for (int y = 10; y <= 11; ++y)
        for (int x = 10; x <= 12; ++x) putpixel(x, y, COLOR(x, y, 1));
    auto buf = captured(10, 10, 12, 11);
    setactivepage(1);
    putimage(50, 60, buf.data(), COPY_PUT);
    std::set<std::pair<int, int>> expected;
    for (int y = 60; y <= 61; ++y)
        for (int x = 50; x <= 52; ++x) {
            expected.insert({x, y});
            EXPECT_EQ(headless::pixel(1, x, y), COLOR(x - 40, y - 50, 1));
        }
    EXPECT_EQ(inked(1), expected);
}

TEST_F(SurfaceTest, RectanglesBeyondThePageAreClipped) {
    // The canvas copies one pixel more than the page in each direction.
    setactivepage(2);
    setbkcolor(0xFFFFFF);
    cleardevice();
    putpixel(kW - 1, kH - 1, 0x123456);
    auto whole = captured(0, 0, kW, kH);
    setactivepage(1);
    putimage(0, 0, whole.data(), COPY_PUT);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(headless::pixel(1, x, y), headless::pixel(2, x, y)) << x << "," << y;

    // A rectangle hanging off the top-left: its off-page part comes back as black.
    setactivepage(0);
    putpixel(0, 0, 0xABCDEF);
    auto corner = captured(-5, -5, 20, 20);
    setactivepage(1);
    cleardevice();  // white
    putimage(100, 50, corner.data(), COPY_PUT);
    EXPECT_EQ(headless::pixel(1, 105, 55), 0xABCDEFu);
    EXPECT_EQ(headless::pixel(1, 100, 50), 0u);
    EXPECT_EQ(headless::pixel(1, 125, 75), 0u);
    EXPECT_EQ(headless::pixel(1, 126, 75), 0xFFFFFFu);
    // ... and put back off the page, only the visible part is written.
    putimage(kW - 3, kH - 2, corner.data(), COPY_PUT);
    putimage(INT_MIN, INT_MAX, corner.data(), COPY_PUT);
    putimage(INT_MAX, INT_MIN, corner.data(), COPY_PUT);
    EXPECT_EQ(headless::pixel(1, kW - 1, kH - 1), 0u);
}

TEST_F(SurfaceTest, EmptyHugeAndForeignImagesAreHarmless) {
    const unsigned header = imagesize(0, 0, -1, -1);
    EXPECT_GT(header, 0u);  // always room for the header
    EXPECT_EQ(imagesize(10, 10, 5, 20), header);
    EXPECT_EQ(imagesize(INT_MIN, INT_MIN, INT_MAX, INT_MAX), header);
    EXPECT_GE(imagesize(0, 0, 1200, 600), 1201u * 601u * 4u);
    auto empty = captured(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(empty.size(), header);
    putimage(0, 0, empty.data(), COPY_PUT);
    getimage(0, 0, 5, 5, nullptr);
    putimage(0, 0, nullptr, COPY_PUT);

    std::vector<unsigned char> foreign(imagesize(0, 0, 9, 9), 0x11);
    putimage(0, 0, foreign.data(), COPY_PUT);
    EXPECT_TRUE(inked().empty());
}

TEST_F(SurfaceTest, OnlyTheShownPageBumpsItsGeneration) {
    auto before = surface::shownPageGeneration();
    setactivepage(1);
    line(0, 0, 50, 50);
    EXPECT_EQ(surface::shownPageGeneration(), before);
    setactivepage(0);
    line(0, 0, 50, 50);
    EXPECT_GT(surface::shownPageGeneration(), before);
    before = surface::shownPageGeneration();
    line(-10, -10, -20, -30);  // entirely off the page: nothing changed
    EXPECT_EQ(surface::shownPageGeneration(), before);
}

// The canvas's repaint: background page 2 -> composition page 1, sprites drawn on 1,
// page 1 -> shown page 0, through one reused buffer.
class RepaintTest : public SurfaceTest {
protected:
    std::vector<unsigned char> buf;

    void repaint(void (*paint)(int)) {
        buf.resize(imagesize(0, 0, kW, kH));
        setactivepage(2);
        getimage(0, 0, kW, kH, buf.data());
        setactivepage(1);
        putimage(0, 0, buf.data(), COPY_PUT);
        paint(1);
        getimage(0, 0, kW, kH, buf.data());
        setactivepage(0);
        putimage(0, 0, buf.data(), COPY_PUT);
    }
};

TEST_F(RepaintTest, UnchangedFrameCopiesNothingOnTheFastPath) {
    auto sprite = [](int) { line(10, 10, 90, 40); };
    repaint(sprite);
    repaint(sprite);
    EXPECT_EQ(headless::pixel(0, 10, 10), kWhite);
    // Nothing left to copy: the shown page is untouched by the next identical frame...
    auto generation = surface::shownPageGeneration();
    repaint([](int) {});
    repaint([](int) {});
    EXPECT_GT(surface::shownPageGeneration(), generation);  // the sprite went away
    generation = surface::shownPageGeneration();
    repaint([](int) {});
    EXPECT_EQ(surface::shownPageGeneration(), generation);
    EXPECT_TRUE(inked().empty());
    // ... while the reference path copies every pixel every time.
    setfastpagecopy(false);
    repaint([](int) {});
    EXPECT_GT(surface::shownPageGeneration(), generation);
    setfastpagecopy(true);
}

namespace {

// One random step of drawing and copying, the same given the same generator state.
void randomStep(std::mt19937& rng, std::vector<std::vector<unsigned char>>& bufs, int w, int h) {
    std::uniform_int_distribution<int> pick(0, 11), page(0, 2), buf(0, int(bufs.size()) - 1);
    std::uniform_int_distribution<int> x(-40, w + 40), y(-40, h + 40), col(0, 0xFFFFFF);
    std::uniform_int_distribution<int> aligned(-1, 3);
    setactivepage(page(rng));
    setcolor(col(rng));
    setfillstyle(SOLID_FILL, col(rng));
    setlinestyle(SOLID_LINE, 1, 1 + pick(rng) % 3);
    switch (pick(rng)) {
        case 0: line(x(rng), y(rng), x(rng), y(rng)); break;
        case 1: putpixel(x(rng), y(rng), col(rng)); break;
        case 2: fillellipse(x(rng), y(rng), pick(rng) * 3, pick(rng) * 2); break;
        case 3: {
            const int pts[] = {x(rng), y(rng), x(rng), y(rng), x(rng), y(rng)};
            fillpoly(3, pts);
            break;
        }
        case 4: outtextxy(x(rng), y(rng), "Tile"); break;
        case 5:
            setbkcolor(col(rng));
            cleardevice();
            break;
        default: {
            // Copies: mostly the repaint's aligned whole-page rectangle, sometimes others,
            // put back at the same place or elsewhere.
            auto& b = bufs[buf(rng)];
            int l = 0, t = 0, r = w, bt = h;
            const int kind = aligned(rng);
            if (kind == 1) l = 32, t = 64, r = 32 + x(rng) % 90, bt = 64 + y(rng) % 50;
            if (kind == 2) l = x(rng), t = y(rng), r = l + pick(rng) * 9, bt = t + pick(rng) * 7;
            if (kind == 3) l = -32, t = -32, r = w - 10, bt = h + 5;
            b.resize(imagesize(l, t, r, bt));
            getimage(l, t, r, bt, b.data());
            setactivepage(page(rng));
            const bool samePlace = pick(rng) < 8;
            putimage(samePlace ? l : x(rng), samePlace ? t : y(rng), b.data(), COPY_PUT);
            break;
        }
    }
}

// FNV-1a over the pixels of all pages.
uint64_t pagesHash() {
    uint64_t h = 1469598103934665603ull;
    for (int p = 0; p < surface::kPages; ++p)
        for (uint32_t px : surface::page(p).pixels) h = (h ^ px) * 1099511628211ull;
    return h;
}

struct CopyRun {
    std::vector<uint64_t> hashes;  // after every step
    std::vector<uint32_t> finalPages;
};

CopyRun run(bool fast, unsigned seed, int steps, int w, int h) {
    headless::reset();
    setfastpagecopy(fast);
    initwindow(w, h, "copy");
    std::mt19937 rng(seed);
    std::vector<std::vector<unsigned char>> bufs(3);
    CopyRun r;
    for (int k = 0; k < steps; ++k) {
        randomStep(rng, bufs, w, h);
        r.hashes.push_back(pagesHash());
    }
    for (int p = 0; p < surface::kPages; ++p)
        r.finalPages.insert(r.finalPages.end(), surface::page(p).pixels.begin(),
                            surface::page(p).pixels.end());
    setfastpagecopy(true);
    return r;
}

}  // namespace

TEST(PageCopy, FastAndFullCopiesLeaveTheSamePixels) {
    // Not multiples of the tile size, so edge tiles are partial.
    const int w = 150, h = 100;
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        const CopyRun fast = run(true, seed, 400, w, h);
        const CopyRun full = run(false, seed, 400, w, h);
        for (size_t k = 0; k < fast.hashes.size(); ++k)
            ASSERT_EQ(fast.hashes[k], full.hashes[k]) << "pages differ after step " << k;
        EXPECT_TRUE(fast.finalPages == full.finalPages);
    }
    headless::reset();
}

TEST(PageCopy, ABufferWhoseHeaderWasReplacedIsCopiedInFull) {
    headless::reset();
    initwindow(64, 64, "copy");
    setactivepage(1);
    putpixel(3, 3, 0x00FF00);
    std::vector<unsigned char> a(imagesize(0, 0, 63, 63)), b(a.size());
    getimage(0, 0, 63, 63, a.data());
    std::memcpy(b.data(), a.data(), a.size());  // same header, but b was never written by us
    setactivepage(0);
    putimage(0, 0, b.data(), COPY_PUT);
    EXPECT_EQ(headless::pixel(0, 3, 3), 0x00FF00u);
    // Reusing a after the caller scribbled over its header: full copy, not a stale skip.
    setactivepage(1);
    putpixel(3, 3, 0xFF0000);
    std::memset(a.data(), 0, 16);
    getimage(0, 0, 63, 63, a.data());
    setactivepage(2);
    putimage(0, 0, a.data(), COPY_PUT);
    EXPECT_EQ(headless::pixel(2, 3, 3), 0xFF0000u);
    headless::reset();
}

// A window thread reads the shown page under its lock while the drawing thread draws and
// copies onto it: under ThreadSanitizer this checks that every write to page 0 is guarded.
TEST_F(RepaintTest, WindowThreadReadsTheShownPageUnderItsLock) {
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> lastSeen{0};
    std::thread window([&] {
        uint64_t seen = 0;
        volatile uint64_t sink = 0;  // keeps the reads
        while (!stop) {
            {
                std::lock_guard<std::mutex> lock(surface::shownPageMutex());
                const uint64_t generation = surface::shownPageGeneration();
                if (generation != seen) {
                    seen = generation;
                    const surface::Page& p = surface::page(surface::kShownPage);
                    for (size_t k = 0; k < p.pixels.size(); k += 97) sink = sink + p.pixels[k];
                    for (uint64_t v : p.tileVersion) sink = sink + v;
                    lastSeen = generation;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int k = 0; k < 50; ++k) {
        setactivepage(0);
        line(k, 0, 2 * k, kH - 1);
        putpixel(k, k, kWhite);
        outtextxy(k, 20, "x");
        repaint([](int) { fillellipse(50, 50, 10, 5); });
        cleardevice();
    }
    // The reader catches up with the last frame (bounded wait, no timing asserted).
    const uint64_t last = surface::shownPageGeneration();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (lastSeen != last && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
    window.join();
    EXPECT_EQ(lastSeen.load(), last);
}
