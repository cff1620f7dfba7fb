// The presenter: what a window of any size is given, first whole, then only what changed.
#include "window/window_presenter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backends/headless.h"
#include "graphics.h"
#include "surface_fixture.h"

namespace {

using surface::Presenter;
using surface::PresentTarget;
using surface::Rect;
using surface::WindowFit;

// A window's pixels in memory; what no present touched stays 0xdeadbeef.
class MemoryWindow : public PresentTarget {
public:
    static constexpr uint32_t kUntouched = 0xdeadbeef;

    MemoryWindow(int w, int h)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, kUntouched) {}

    void fill(const Rect& r) override {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) at(x, y) = 0;
    }

    void put(const Rect& r, const uint32_t* rows, int pitch, int column) override {
        for (int j = 0; j < r.h; ++j)
            for (int i = 0; i < r.w; ++i)
                at(r.x + i, r.y + j) = rows[static_cast<size_t>(j) * pitch + column + i];
    }

    uint32_t& at(int x, int y) {
        EXPECT_TRUE(x >= 0 && y >= 0 && x < width && y < height) << x << "," << y;
        static uint32_t outside;
        return x >= 0 && y >= 0 && x < width && y < height
                   ? pixels[static_cast<size_t>(y) * width + x]
                   : outside;
    }

    int width, height;
    std::vector<uint32_t> pixels;
};

int differingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t k = 0; k < a.size(); ++k) n += a[k] != b[k];
    return n;
}

class PresenterTest : public SurfaceTest {
protected:
    // What a window of that size must show of page 0: the resampled page in the picture, black
    // bars around it.
    static std::vector<uint32_t> expectedWindow(int width, int height) {
        const WindowFit fit(kW, kH, width, height);
        std::vector<uint32_t> page(static_cast<size_t>(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                page[static_cast<size_t>(y) * kW + x] = uint32_t(headless::pixel(0, x, y));
        surface::Resampler resampler;
        resampler.configure(fit);
        const Rect& p = fit.picture();
        std::vector<uint32_t> picture(static_cast<size_t>(p.w) * p.h);
        resampler.resample(page.data(), kW, p, picture.data(), p.w);
        std::vector<uint32_t> window(static_cast<size_t>(width) * height, 0);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                window[static_cast<size_t>(p.y + y) * width + p.x + x] =
                    picture[static_cast<size_t>(y) * p.w + x];
        return window;
    }

    void drawPicture() {
        setcolor(COLOR(255, 0, 0));
        setfillstyle(SOLID_FILL, COLOR(0, 128, 255));
        fillellipse(60, 50, 40, 30);
        setcolor(kWhite);
        line(0, kH - 1, kW - 1, 0);
        outtextxy(100, 90, "PLOT");
    }
};

// Window sizes: the page's own, whole factors with and without bars, and blended ones larger
// and smaller than the page.
const std::pair<int, int> kWindowSizes[] = {{200, 120}, {400, 240}, {450, 260},
                                            {300, 180}, {317, 150}, {90, 70}};

// The first present draws the whole window; later ones only what changed, and the window
// then equals a fresh present of the new page.
TEST_F(PresenterTest, ChangesShowAsAFreshPresentWouldShowThem) {
    drawPicture();
    for (const auto& size : kWindowSizes) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        setactivepage(0);
        setbkcolor(kBlack);
        cleardevice();
        drawPicture();
        Presenter presenter;
        MemoryWindow window(size.first, size.second);
        presenter.copyShownPage();
        ASSERT_TRUE(presenter.present(window.width, window.height, window));
        EXPECT_TRUE(presenter.drewWholeWindow());
        EXPECT_EQ(differingPixels(window.pixels, expectedWindow(size.first, size.second)), 0);

        presenter.copyShownPage();
        EXPECT_FALSE(presenter.present(window.width, window.height, window)) << "nothing changed";

        // A change in one tile near the bottom right corner.
        putpixel(kW - 3, kH - 2, COLOR(0, 255, 0));
        presenter.copyShownPage();
        ASSERT_TRUE(presenter.present(window.width, window.height, window));
        EXPECT_FALSE(presenter.drewWholeWindow());
        // Only the tile it lies in: the last of its row and column, cut short by the page.
        const Rect tile = WindowFit(kW, kH, size.first, size.second)
                              .toWindow(Rect{6 * pagetilesize(), 3 * pagetilesize(), 8, 24});
        ASSERT_EQ(presenter.drawn().size(), 1u);
        const Rect& drawn = presenter.drawn()[0];
        EXPECT_TRUE(drawn.x == tile.x && drawn.y == tile.y && drawn.w == tile.w &&
                    drawn.h == tile.h);
        EXPECT_EQ(differingPixels(window.pixels, expectedWindow(size.first, size.second)), 0);
    }
}

// After an expose, or in a window of another size, the whole window is drawn again, bars
// included.
TEST_F(PresenterTest, ExposedOrResizedWindowIsDrawnWhole) {
    drawPicture();
    Presenter presenter;
    MemoryWindow first(400, 240);
    presenter.copyShownPage();
    ASSERT_TRUE(presenter.present(first.width, first.height, first));

    MemoryWindow exposed(400, 240);
    presenter.exposed();
    ASSERT_TRUE(presenter.present(exposed.width, exposed.height, exposed));
    EXPECT_TRUE(presenter.drewWholeWindow());
    EXPECT_EQ(exposed.pixels, first.pixels);

    MemoryWindow resized(450, 300);
    ASSERT_TRUE(presenter.present(resized.width, resized.height, resized));
    EXPECT_TRUE(presenter.drewWholeWindow());
    EXPECT_EQ(differingPixels(resized.pixels, expectedWindow(450, 300)), 0);
}

// Nothing is drawn before the page was copied once.
TEST_F(PresenterTest, NothingBeforeTheFirstCopy) {
    Presenter presenter;
    MemoryWindow window(200, 120);
    EXPECT_FALSE(presenter.present(window.width, window.height, window));
    EXPECT_EQ(window.pixels, std::vector<uint32_t>(window.pixels.size(), MemoryWindow::kUntouched));
}

}  // namespace
