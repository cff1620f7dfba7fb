// Showing the surface's shown page in a real window of any size: a copy of the page taken
// tile by tile under the page lock, then drawn into the window scaled to fit (window_fit.h),
// with black bars beside the picture; after the first present only what changed is drawn.
// Shared by the real-window backends; each says how its window takes pixels (PresentTarget).
// Only the window thread uses a Presenter.
#pragma once

#include <cstdint>
#include <vector>

#include "window_fit.h"

namespace surface {

// A window's pixels as one backend reaches them during a present.
class PresentTarget {
public:
    virtual ~PresentTarget() = default;
    // Fills the window rectangle r with black.
    virtual void fill(const Rect& r) = 0;
    // Puts the window rectangle r from pixels 0x00RRGGBB: window pixel (r.x + i, r.y + j) is
    // rows[j * pitch + column + i].
    virtual void put(const Rect& r, const uint32_t* rows, int pitch, int column) = 0;
};

class Presenter {
public:
    // Copies out the tiles of the shown page changed since the last copy, under the page lock.
    void copyShownPage();
    // The next present draws the whole window (its contents were lost, or it was resized).
    void exposed() { wholeWindow_ = true; }
    // Draws into a window of windowWidth x windowHeight what the copies changed since the last
    // present, or the whole window after exposed() or a change of size. False when it drew
    // nothing; else drawn() holds the window rectangles it drew, the whole window included.
    bool present(int windowWidth, int windowHeight, PresentTarget& target);
    const std::vector<Rect>& drawn() const { return drawn_; }
    bool drewWholeWindow() const { return drewWholeWindow_; }

private:
    void resize(int width, int height, int tilesX, int tilesY);
    void copyTile(const uint32_t* pixels, int tx, int ty);
    void collectRects();
    void addRect(int x, int y, int w, int h);
    void fillBars(PresentTarget& target);
    void draw(const Rect& shown, PresentTarget& target);

    static constexpr int kBandRows = 64;

    int width_ = 0;
    int height_ = 0;
    int tilesX_ = 0;
    int tilesY_ = 0;
    bool copied_ = false;      // shadow_ holds a full copy of the page
    bool wholeWindow_ = true;  // the next present covers the whole window
    bool drewWholeWindow_ = false;
    uint64_t generation_ = 0;
    std::vector<uint32_t> shadow_;
    std::vector<uint64_t> versions_;
    std::vector<char> dirty_;
    std::vector<Rect> rects_;  // page rectangles to draw
    std::vector<Rect> drawn_;  // window rectangles drawn
    WindowFit fit_;
    Resampler resampler_;
    std::vector<uint32_t> scaled_;
};

}  // namespace surface
