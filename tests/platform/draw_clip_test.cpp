// The drawing clip and the page-to-page copy the canvas recomposes frames with.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "backend.h"
#include "frame.h"
#include "surface_fixture.h"

namespace {

using DrawClipTest = SurfaceTest;

// Each shape drawn clipped must write exactly the unclipped pixels that lie in the clip.
TEST_F(DrawClipTest, ClippedDrawingIsTheUnclippedPictureCut) {
    // A fixed seed makes each run draw the same shapes and clips, so a failing round can be
    // repeated.
    std::mt19937 rng(7);
    // Both bounds are included. The shapes below call this while drawing, so their arguments come
    // from the state of rng at that moment.
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The ranges mostly reach past the page on purpose, so that shapes cross its border as well as
    // the clip's.
    const std::vector<std::pair<std::string, std::function<void()>>> shapes = {
        {"line", [&] { line(any(-300, 500), any(-300, 400), any(-300, 500), any(-300, 400)); }},
        {"arc", [&] { arc(any(-20, 220), any(-20, 140), any(0, 359), any(0, 720), any(0, 90)); }},
        {"ellipse",
         [&] { ellipse(any(-20, 220), any(-20, 140), 0, 360, any(0, 120), any(0, 80)); }},
        {"fillellipse", [&] { fillellipse(any(-20, 220), any(-20, 140), any(0, 90), any(0, 70)); }},
        {"fillpoly",
         [&] {
             int pts[10];
             for (int& v : pts) v = any(-50, 250);
             fillpoly(5, pts);
         }},
        {"text", [&] { outtextxy(any(-40, 210), any(-20, 130), "Clip me 123"); }},
        {"pixel", [&] { putpixel(any(0, kW - 1), any(0, kH - 1), 0x123456); }},
    };
    for (const auto& shape : shapes) {
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE(shape.first + " round " + std::to_string(round));
            // Kept so that rng can be put back to the same state before each of the two drawings;
            // without that, the pages would receive different shapes.
            const unsigned seed = unsigned(rng());
            const int thickness = any(1, 12);
            const int l = any(-10, kW), t = any(-10, kH);
            // An offset of -1 or -2 puts the right or bottom edge before the left or top one. Such
            // a clip holds no pixel, and page 2 must then stay black.
            const int r = l + any(-2, 90), b = t + any(-2, 70);
            // The same shape on page 1 unclipped and on page 2 clipped.
            for (int page : {1, 2}) {
                setactivepage(page);
                setbkcolor(kBlack);
                cleardevice();
                setlinestyle(SOLID_LINE, 1, thickness);
                setcolor(0xFF8000);
                setfillstyle(SOLID_FILL, 0x00FF00);
                // Set only after cleardevice, so that the clearing itself is not limited to the
                // clip.
                if (page == 2) setdrawclip(l, t, r, b);
                rng.seed(seed);
                shape.second();
                // Lifted before the next round, which clears and draws page 1 without a clip.
                cleardrawclip();
            }
            support::Frame full = support::capture(1);
            const support::Frame clipped = support::capture(2);
            // Blackens everything outside the clip in the unclipped picture. All four edges belong
            // to the clip, so a pixel at x == r or y == b is kept.
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    if (x < l || x > r || y < t || y > b) full.px[size_t(y) * kW + x] = kBlack;
            ASSERT_TRUE(full == clipped)
                << support::compare(full, clipped).describe("unclipped then cut", "clipped")
                << "; clip " << l << "," << t << " .. " << r << "," << b;
        }
    }
    setactivepage(0);
}

TEST_F(DrawClipTest, ClearedClipDrawsEverywhereAgain) {
    // The clip covers 0 to 9 in both directions, so the line at y = 50 lies wholly outside and
    // leaves the page black until the clip is lifted.
    setdrawclip(0, 0, 9, 9);
    line(0, 50, 199, 50);
    EXPECT_EQ(headless::pixel(0, 100, 50), kBlack);
    cleardrawclip();
    line(0, 50, 199, 50);
    EXPECT_EQ(headless::pixel(0, 100, 50), kWhite);
}

TEST_F(DrawClipTest, CopyPageRectCopiesOnlyTheRectangleAndReportsChanges) {
    setactivepage(2);
    setbkcolor(0x0000FF);
    cleardevice();
    setactivepage(0);
    // The corners are included: x runs from 10 to 49 and y from 20 to 39. The checks below look at
    // two corners and at the pixels just outside the left and right edges.
    EXPECT_TRUE(copypagerect(2, 0, 10, 20, 49, 39));
    EXPECT_EQ(headless::pixel(0, 10, 20), 0x0000FFu);
    EXPECT_EQ(headless::pixel(0, 49, 39), 0x0000FFu);
    EXPECT_EQ(headless::pixel(0, 50, 39), kBlack);
    EXPECT_EQ(headless::pixel(0, 9, 20), kBlack);

    // Copying again changes nothing on the shown page: no new generation for the window.
    const uint64_t generation = surface::shownPageGeneration();
    // Taken before the pixel is drawn, to show that the stamp moves with a write and not only with
    // a copy.
    const unsigned long long stamp = pagestamp(0);
    EXPECT_FALSE(copypagerect(2, 0, 10, 20, 49, 39));
    EXPECT_EQ(surface::shownPageGeneration(), generation);

    // A pixel drawn behind the copy's back is put right, and the page's stamp moves.
    putpixel(30, 30, 0xFF0000);
    EXPECT_NE(pagestamp(0), stamp);
    // Copies the whole page, which leaves pages 0 and 2 identical. The oversized copy further down
    // relies on this.
    EXPECT_TRUE(copypagerect(2, 0, 0, 0, kW - 1, kH - 1));
    EXPECT_EQ(headless::pixel(0, 30, 30), 0x0000FFu);
    EXPECT_EQ(surface::shownPageGeneration(), generation + 2);  // the pixel, then the copy

    // Clipped to the page; nonsense pages and rectangles do nothing.
    EXPECT_FALSE(copypagerect(2, 0, -100, -100, 100000, 100000));
    // Next come the refusals: a page copied onto itself, a negative source, a target page 7, and a
    // rectangle whose right and bottom edges come before its left and top.
    EXPECT_FALSE(copypagerect(0, 0, 0, 0, 10, 10));
    EXPECT_FALSE(copypagerect(-1, 0, 0, 0, 10, 10));
    EXPECT_FALSE(copypagerect(2, 7, 0, 0, 10, 10));
    EXPECT_FALSE(copypagerect(2, 1, 20, 20, 10, 10));
}

TEST_F(DrawClipTest, TileVersionsFollowWritesAndWholeTileCopies) {
    int tx = 0, ty = 0;
    // The pointer is fetched once and read again after each write, so the test also relies on it
    // showing the current versions.
    const unsigned long long* v0 = pagetileversions(0, &tx, &ty);
    ASSERT_NE(v0, nullptr);
    const int tile = pagetilesize();
    // Rounded up, so a strip narrower than a tile at the right or bottom edge still counts as a
    // tile.
    EXPECT_EQ(tx, (kW + tile - 1) / tile);
    EXPECT_EQ(ty, (kH + tile - 1) / tile);
    // Tile 0 holds the pixel (3, 3); tile 1 is its neighbour and shows that a write touches only
    // its own tile's version.
    const unsigned long long before = v0[0], neighbour = v0[1];
    putpixel(3, 3, 0xABCDEF);
    EXPECT_NE(v0[0], before);
    EXPECT_EQ(v0[1], neighbour);

    // A whole tile copied takes the source tile's version: equal versions, equal pixels.
    setactivepage(2);
    setbkcolor(0x00FF00);
    cleardevice();
    // The corners are included, so 0 to tile - 1 covers tile 0 exactly.
    EXPECT_TRUE(copypagerect(2, 0, 0, 0, tile - 1, tile - 1));
    const unsigned long long* v2 = pagetileversions(2, nullptr, nullptr);
    EXPECT_EQ(v0[0], v2[0]);

    // After a reset there are no versions to give: the call returns null and sets the count to 0.
    // The pointers fetched earlier are not read again.
    headless::reset();
    EXPECT_EQ(pagetileversions(0, &tx, &ty), nullptr);
    EXPECT_EQ(tx, 0);
}

}  // namespace
