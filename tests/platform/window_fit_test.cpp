// Fitting the page into windows of any size: the picture's place, scale and bars.
#include "window/window_fit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using surface::Rect;
using surface::Resampler;
using surface::WindowFit;

std::string show(const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h);
}

struct Layout {
    int windowWidth, windowHeight;
    Rect picture;
    int wholeFactor;
};

// The 1200 x 600 page in windows of several shapes.
const Layout kLayouts[] = {
    {1200, 600, {0, 0, 1200, 600}, 1},     {2400, 1200, {0, 0, 2400, 1200}, 2},
    {2500, 1200, {50, 0, 2400, 1200}, 2},   // wider: bars left and right
    {3600, 2000, {0, 100, 3600, 1800}, 3},  // taller: bars above and below
    {1500, 1000, {0, 125, 1500, 750}, 0},  {1800, 900, {0, 0, 1800, 900}, 0},
    {1201, 600, {0, 0, 1200, 600}, 1},     {600, 600, {0, 150, 600, 300}, 0},
    {301, 150, {0, 0, 300, 150}, 0},
};

TEST(WindowFitTest, PictureKeepsTheProportionsInTheMiddleOfTheWindow) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(std::to_string(l.windowWidth) + "x" + std::to_string(l.windowHeight));
        const WindowFit fit(1200, 600, l.windowWidth, l.windowHeight);
        EXPECT_EQ(show(fit.picture()), show(l.picture));
        EXPECT_EQ(fit.wholeFactor(), l.wholeFactor);
        EXPECT_EQ(show(fit.toWindow(Rect{0, 0, 1200, 600})), show(l.picture));
    }
}

TEST(WindowFitTest, WindowTooSmallForAnyPictureMapsNothing) {
    for (const auto& size : {std::make_pair(0, 0), std::make_pair(1, 1), std::make_pair(-5, 10)}) {
        const WindowFit fit(1200, 600, size.first, size.second);
        EXPECT_TRUE(fit.picture().w <= 0 || fit.picture().h <= 0);
        int x = -1, y = -1;
        EXPECT_FALSE(fit.toPage(0, 0, x, y));
        fit.toNearestPage(0, 0, x, y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
        EXPECT_EQ(fit.toWindow(Rect{0, 0, 1200, 600}).w * fit.toWindow(Rect{0, 0, 1200, 600}).h, 0);
    }
}

TEST(WindowFitTest, PressesAtTwiceTheSizeFindTheirPagePixel) {
    const WindowFit fit(1200, 600, 2400, 1200);
    for (const auto& p : {std::make_pair(600, 200), std::make_pair(0, 0), std::make_pair(1199, 599),
                          std::make_pair(37, 411)}) {
        for (int dx = 0; dx < 2; ++dx) {
            for (int dy = 0; dy < 2; ++dy) {
                int x = -1, y = -1;
                ASSERT_TRUE(fit.toPage(2 * p.first + dx, 2 * p.second + dy, x, y));
                EXPECT_EQ(std::make_pair(x, y), p);
            }
        }
    }
}

// Every window pixel of the picture maps to a page pixel whose own window rectangle holds it,
// and the bars map to nothing; the nearest page pixel of a bar is at the picture's edge.
TEST(WindowFitTest, EveryWindowPixelMapsToThePagePixelShownThere) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(std::to_string(l.windowWidth) + "x" + std::to_string(l.windowHeight));
        const WindowFit fit(1200, 600, l.windowWidth, l.windowHeight);
        const Rect& p = fit.picture();
        for (int wy = 0; wy < l.windowHeight; wy += 7) {
            for (int wx = 0; wx < l.windowWidth; wx += 3) {
                int x = -1, y = -1;
                const bool inside = wx >= p.x && wx < p.x + p.w && wy >= p.y && wy < p.y + p.h;
                ASSERT_EQ(fit.toPage(wx, wy, x, y), inside) << wx << "," << wy;
                if (inside) {
                    const Rect shown = fit.toWindow(Rect{x, y, 1, 1});
                    ASSERT_TRUE(wx >= shown.x && wx < shown.x + shown.w && wy >= shown.y &&
                                wy < shown.y + shown.h)
                        << wx << "," << wy << " -> " << x << "," << y << " shown at "
                        << show(shown);
                }
            }
        }
        // Beyond the picture: the page pixel at the picture's nearest corner, which is the
        // page's corner when the picture is at least the page's size.
        int x = -1, y = -1, cornerX = -1, cornerY = -1;
        fit.toNearestPage(-40, -40, x, y);
        ASSERT_TRUE(fit.toPage(p.x, p.y, cornerX, cornerY));
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(cornerX, cornerY));
        fit.toNearestPage(l.windowWidth + 40, l.windowHeight + 40, x, y);
        ASSERT_TRUE(fit.toPage(p.x + p.w - 1, p.y + p.h - 1, cornerX, cornerY));
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(cornerX, cornerY));
        if (p.w >= 1200) {
            EXPECT_EQ(std::make_pair(cornerX, cornerY), std::make_pair(1199, 599));
        }
    }
}

// A small page of random colours.
std::vector<uint32_t> randomPage(int width, int height) {
    std::mt19937 random(7);
    std::vector<uint32_t> page(static_cast<size_t>(width) * height);
    for (uint32_t& p : page) {
        p = random() & 0xffffff;
    }
    return page;
}

std::vector<uint32_t> resampleAll(const WindowFit& fit, const std::vector<uint32_t>& page) {
    Resampler resampler;
    resampler.configure(fit);
    const Rect& p = fit.picture();
    std::vector<uint32_t> out(static_cast<size_t>(p.w) * p.h);
    resampler.resample(page.data(), fit.pageWidth(), p, out.data(), p.w);
    return out;
}

TEST(ResamplerTest, WholeFactorsRepeatPagePixelsExactly) {
    const std::vector<uint32_t> page = randomPage(12, 6);
    for (int k : {1, 2, 3}) {
        SCOPED_TRACE(k);
        const WindowFit fit(12, 6, 12 * k + 5, 6 * k);
        const std::vector<uint32_t> out = resampleAll(fit, page);
        for (int y = 0; y < 6 * k; ++y) {
            for (int x = 0; x < 12 * k; ++x) {
                ASSERT_EQ(out[y * 12 * k + x], page[(y / k) * 12 + x / k]) << x << "," << y;
            }
        }
    }
}

int channel(uint32_t p, int shift) { return (p >> shift) & 0xff; }

// At 1.5 every page pixel has a window pixel of its own, exactly its colour; a window pixel
// that straddles two page pixels lies between them in every channel.
TEST(ResamplerTest, OtherFactorsBlendOnlyWherePixelsStraddle) {
    const std::vector<uint32_t> page = randomPage(12, 6);
    const WindowFit fit(12, 6, 18, 9);
    const std::vector<uint32_t> out = resampleAll(fit, page);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 12; ++x) {
            const int wx = (3 * x + 1) / 2;  // the window pixel inside page pixel x
            const int wy = (3 * y + 1) / 2;
            EXPECT_EQ(out[wy * 18 + wx], page[y * 12 + x]) << x << "," << y;
        }
    }
    // Window column 1 straddles page columns 0 and 1 (half each), on row 0.
    for (int shift : {0, 8, 16}) {
        const int a = channel(page[0], shift);
        const int b = channel(page[1], shift);
        EXPECT_NEAR(channel(out[1], shift), (a + b) / 2.0, 1.0);
    }
}

TEST(ResamplerTest, UniformPageStaysUniformAtAnyFactor) {
    const std::vector<uint32_t> page(12 * 6, 0x3c9fe1);
    for (const auto& size : {std::make_pair(15, 10), std::make_pair(17, 9), std::make_pair(6, 3),
                             std::make_pair(5, 7), std::make_pair(31, 13)}) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        for (uint32_t p : resampleAll(WindowFit(12, 6, size.first, size.second), page)) {
            ASSERT_EQ(p, 0x3c9fe1u);
        }
    }
}

// Made smaller, a one-pixel line still shows (grey), where picking pixels could drop it.
TEST(ResamplerTest, SmallerPictureKeepsThinLines) {
    std::vector<uint32_t> page(12 * 6, 0xffffff);
    for (int x = 0; x < 12; ++x) {
        page[3 * 12 + x] = 0;  // a black line along row 3
    }
    const WindowFit fit(12, 6, 5, 3);  // factor 5/12
    const std::vector<uint32_t> out = resampleAll(fit, page);
    for (int x = 0; x < 5; ++x) {
        const int grey = channel(out[1 * 5 + x], 0);
        EXPECT_GT(grey, 0);
        EXPECT_LT(grey, 255);
    }
}

// The window shows only what changed: every window pixel a page change can alter lies in the
// rectangle toWindow gives for it.
TEST(ResamplerTest, ChangedPageRectangleCoversEveryChangedWindowPixel) {
    const std::vector<uint32_t> before = randomPage(40, 20);
    for (const auto& size :
         {std::make_pair(80, 40), std::make_pair(57, 31), std::make_pair(23, 11)}) {
        const WindowFit fit(40, 20, size.first, size.second);
        const std::vector<uint32_t> old = resampleAll(fit, before);
        for (const Rect& changed : {Rect{0, 0, 1, 1}, Rect{13, 7, 9, 4}, Rect{39, 19, 1, 1}}) {
            std::vector<uint32_t> after = before;
            for (int y = changed.y; y < changed.y + changed.h; ++y) {
                for (int x = changed.x; x < changed.x + changed.w; ++x) {
                    after[y * 40 + x] ^= 0xffffff;
                }
            }
            const std::vector<uint32_t> now = resampleAll(fit, after);
            const Rect& p = fit.picture();
            const Rect shown = fit.toWindow(changed);
            int differing = 0;
            for (int y = 0; y < p.h; ++y) {
                for (int x = 0; x < p.w; ++x) {
                    if (now[y * p.w + x] == old[y * p.w + x]) continue;
                    ++differing;
                    ASSERT_TRUE(x + p.x >= shown.x && x + p.x < shown.x + shown.w &&
                                y + p.y >= shown.y && y + p.y < shown.y + shown.h)
                        << show(changed) << " changed window pixel " << x << "," << y << " outside "
                        << show(shown);
                }
            }
            EXPECT_GT(differing, 0);
        }
    }
}

// The window shows changed rectangles one by one: each must come out as it does in a
// resample of the whole picture, wherever the rectangle falls.
TEST(ResamplerTest, PartsEqualTheWhole) {
    const std::vector<uint32_t> page = randomPage(40, 20);
    for (const auto& size : {std::make_pair(80, 40), std::make_pair(57, 31)}) {
        const WindowFit fit(40, 20, size.first, size.second);
        const std::vector<uint32_t> whole = resampleAll(fit, page);
        Resampler resampler;
        resampler.configure(fit);
        const Rect& p = fit.picture();
        for (const Rect& changed : {Rect{0, 0, 5, 5}, Rect{13, 7, 9, 4}, Rect{39, 19, 1, 1}}) {
            const Rect shown = fit.toWindow(changed);
            std::vector<uint32_t> part(static_cast<size_t>(shown.w) * shown.h);
            resampler.resample(page.data(), 40, shown, part.data(), shown.w);
            for (int y = 0; y < shown.h; ++y) {
                for (int x = 0; x < shown.w; ++x) {
                    ASSERT_EQ(part[y * shown.w + x],
                              whole[(shown.y - p.y + y) * p.w + shown.x - p.x + x])
                        << show(changed) << " at " << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
