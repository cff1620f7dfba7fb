// Presenting the shown page in a window of any size, tile by tile, only what changed.
#include "window_presenter.h"

#include <algorithm>
#include <mutex>

#include "backend.h"

namespace surface {

// Keeps a private copy of the shown page and draws the window from that copy, so the page lock is
// held for the copying but not while drawing. copyShownPage compares tile versions, copies the
// tiles that differ and marks them dirty; present turns the marks into page rectangles, maps them
// to the window and hands pixels to the target. Until a first copy exists, present draws nothing.
void Presenter::copyShownPage() {
    std::lock_guard<std::mutex> lock(shownPageMutex());
    const uint64_t generation = shownPageGeneration();
    if (copied_ && generation == generation_) {
        return;
    }
    const Page& page = surface::page(kShownPage);
    if (!copied_ || page.width != width_ || page.height != height_ ||
        page.tileVersion.size() != versions_.size()) {
        resize(page.width, page.height, page.tilesX, page.tilesY);
    }
    for (int ty = 0; ty < tilesY_; ++ty) {
        for (int tx = 0; tx < tilesX_; ++tx) {
            const size_t t = static_cast<size_t>(ty) * tilesX_ + tx;
            // After a resize copied_ is false, so a tile is taken even if its version happens to
            // equal the 0 that resize stored.
            if (copied_ && page.tileVersion[t] == versions_[t]) {
                continue;
            }
            versions_[t] = page.tileVersion[t];
            dirty_[t] = 1;
            copyTile(page.pixels.data(), tx, ty);
        }
    }
    copied_ = true;
    generation_ = generation;
}

void Presenter::resize(int width, int height, int tilesX, int tilesY) {
    width_ = width;
    height_ = height;
    tilesX_ = tilesX;
    tilesY_ = tilesY;
    const size_t tiles = static_cast<size_t>(tilesX) * tilesY;
    shadow_.assign(static_cast<size_t>(width_) * height_, 0);
    versions_.assign(tiles, 0);
    dirty_.assign(tiles, 0);
    copied_ = false;
    wholeWindow_ = true;
}

void Presenter::copyTile(const uint32_t* pixels, int tx, int ty) {
    const int x0 = tx * kTile;
    const int y0 = ty * kTile;
    const int w = std::min(kTile, width_ - x0);
    const int h = std::min(kTile, height_ - y0);
    for (int y = y0; y < y0 + h; ++y) {
        const size_t at = static_cast<size_t>(y) * width_ + x0;
        std::copy(pixels + at, pixels + at + w, shadow_.begin() + at);
    }
}

// Dirty tiles become rectangles, one per run of dirty tiles in a tile row.
void Presenter::collectRects() {
    rects_.clear();
    for (int ty = 0; ty < tilesY_; ++ty) {
        const size_t row = static_cast<size_t>(ty) * tilesX_;
        int tx = 0;
        while (tx < tilesX_) {
            if (!dirty_[row + tx]) {
                ++tx;
                continue;
            }
            const int first = tx;
            while (tx < tilesX_ && dirty_[row + tx]) {
                // Taking a tile into a run uses up its mark, so it is not drawn again until its
                // version changes.
                dirty_[row + tx] = 0;
                ++tx;
            }
            addRect(first * kTile, ty * kTile, (tx - first) * kTile, kTile);
        }
    }
}

void Presenter::addRect(int x, int y, int w, int h) {
    // Runs are counted in whole tiles, so the last column and row may reach past the page and are
    // cut here.
    const Rect r{x, y, std::min(w, width_ - x), std::min(h, height_ - y)};
    if (r.w > 0 && r.h > 0) {
        rects_.push_back(r);
    }
}

bool Presenter::present(int windowWidth, int windowHeight, PresentTarget& target) {
    drawn_.clear();
    drewWholeWindow_ = false;
    if (!copied_) {
        return false;
    }
    // A default fit has size 0 x 0, so the first present with a real window also gets here.
    if (windowWidth != fit_.windowWidth() || windowHeight != fit_.windowHeight() ||
        width_ != fit_.pageWidth() || height_ != fit_.pageHeight()) {
        fit_ = WindowFit(width_, height_, windowWidth, windowHeight);
        resampler_.configure(fit_);
        wholeWindow_ = true;
    }
    if (wholeWindow_) {
        // One rectangle covers the whole page, so marks left standing would only repeat the work
        // at the next present.
        std::fill(dirty_.begin(), dirty_.end(), 0);
        rects_.clear();
        addRect(0, 0, width_, height_);
        fillBars(target);
    } else {
        collectRects();
        if (rects_.empty()) {
            return false;
        }
    }
    for (const Rect& r : rects_) {
        const Rect shown = fit_.toWindow(r);
        // Can be empty when the page is shrunk: at factor 1/30 a page 100 rows high gives 3 window
        // rows, and a rectangle starting at page row 96 would begin at row 3, past the end.
        if (shown.w > 0 && shown.h > 0) {
            draw(shown, target);
            drawn_.push_back(shown);
        }
    }
    drewWholeWindow_ = wholeWindow_;
    if (wholeWindow_) {
        // The bars were painted as well, so the picture's rectangle alone would understate what
        // changed.
        drawn_.assign(1, Rect{0, 0, windowWidth, windowHeight});
    }
    wholeWindow_ = false;
    return !drawn_.empty();
}

// The window outside the picture.
void Presenter::fillBars(PresentTarget& target) {
    // The upper and lower bars take the full width and the side bars only the picture's rows, so
    // no pixel is filled twice. A 640 x 480 page in an 800 x 700 window is shown 800 x 600 at y
    // 50: two bars of 50 rows, and side bars of width 0 that are skipped.
    const Rect& p = fit_.picture();
    const int w = fit_.windowWidth();
    const int h = fit_.windowHeight();
    const Rect bars[] = {{0, 0, w, p.y},
                         {0, p.y + p.h, w, h - p.y - p.h},
                         {0, p.y, p.x, p.h},
                         {p.x + p.w, p.y, w - p.x - p.w, p.h}};
    for (const Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) {
            target.fill(bar);
        }
    }
}

// Window pixels of the rectangle shown (inside the picture) from the copy of the page: at the
// page's own size straight from it, else resampled first.
void Presenter::draw(const Rect& shown, PresentTarget& target) {
    if (fit_.wholeFactor() == 1) {
        const Rect& p = fit_.picture();
        // The pointer is to the start of the page row; the column offset goes separately as the
        // last argument.
        target.put(shown, &shadow_[static_cast<size_t>(shown.y - p.y) * width_], width_,
                   shown.x - p.x);
        return;
    }
    // In bands of rows, so that a large window needs no second picture of its size.
    scaled_.resize(static_cast<size_t>(shown.w) * kBandRows);
    for (int y = 0; y < shown.h; y += kBandRows) {
        const Rect band{shown.x, shown.y + y, shown.w, std::min(kBandRows, shown.h - y)};
        resampler_.resample(shadow_.data(), width_, band, scaled_.data(), shown.w);
        // The next band overwrites scaled_, so the target must be done with these pixels when put
        // returns.
        target.put(band, scaled_.data(), shown.w, 0);
    }
}

}  // namespace surface
