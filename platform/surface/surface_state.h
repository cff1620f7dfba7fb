// State shared by the files of the surface core (not part of the public API).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "backend.h"

namespace surface {

constexpr uint32_t kRgbMask = 0x00FFFFFF;
// The raster's limits (getmaxthickness, getmaxradius): pens are 1 to kMaxThickness pixels,
// radii and half-axes at most kMaxRadius.
constexpr int kMaxThickness = 8192;
constexpr int kMaxRadius = 1 << 24;

// Everything the drawing thread owns. Page 0 is also read by a window thread, under
// shownPageMutex().
struct State {
    bool open = false;
    int width = 0;
    int height = 0;
    Page pages[kPages];
    int activePage = 0;
    uint32_t color = 0xFFFFFF;  // white pen on black, as a fresh BGI window
    uint32_t bkColor = 0x000000;
    uint32_t fillColor = 0xFFFFFF;
    int thickness = 1;
    bool fastCopy = true;
    // Drawing is confined to this rectangle (inclusive) as well as to the page.
    bool clipOn = false;
    int clipLeft = 0, clipTop = 0, clipRight = -1, clipBottom = -1;
    // A fresh version each time a write ends that changed a page's pixels or tile versions.
    uint64_t pageStamp[kPages] = {};
    // Called before a page is read for output.
    void (*pageReadHandler)() = nullptr;
};

// Built on first use and never destroyed: a window thread parked at exit, or a sprite that
// repaints while static objects are destroyed, may still reach the pages.
extern State* gState;
State& makeState();
inline State& state() { return gState ? *gState : makeState(); }

// A version no tile has had before (never 0: 0 marks "unknown" in image buffers).
extern uint64_t gVersionCounter;
inline uint64_t freshVersion() { return ++gVersionCounter; }

// Calls the page-read handler, if one is registered.
void beforePageRead();

// Back to never opened; the version counter keeps running so no old buffer matches again.
void resetPages();
void resetInput();
void forgetImageBuffers();
void clearLabelledAreas();

// One drawing operation on one page. Holds shownPageMutex() when the page is the shown one,
// gives every tile it touches one fresh version, and bumps the shown generation at the end
// if it changed anything there. Every pixel write of the core goes through one of these.
class PageWrite {
public:
    explicit PageWrite(int pageIndex);
    ~PageWrite();
    PageWrite(const PageWrite&) = delete;
    PageWrite& operator=(const PageWrite&) = delete;

    Page& page() { return page_; }
    int width() const { return page_.width; }
    int height() const { return page_.height; }
    // The drawable part of the page, inclusive: the page cut to the drawing clip.
    int left() const { return left_; }
    int top() const { return top_; }
    int right() const { return right_; }
    int bottom() const { return bottom_; }

    // Fills x0..x1 (inclusive) of row y, clipped to the page; any order of x0, x1. Inline:
    // the raster calls it for every row of every shape.
    void span(int64_t y, int64_t x0, int64_t x1, uint32_t color);
    void pixel(int64_t x, int64_t y, uint32_t color) { span(y, x, x, color); }
    // span for a row the caller knows lies inside left..right x top..bottom, x0 <= x1; the
    // caller marks the tiles (markRect) when it is done.
    void fillInside(int y, int x0, int x1, uint32_t color) {
        uint32_t* p = page_.pixels.data() + static_cast<size_t>(y) * page_.width;
        std::fill(p + x0, p + x1 + 1, color & kRgbMask);
    }
    // Marks the tiles of a clipped rectangle as written with `version` (0: a fresh one).
    void markRect(int x0, int y0, int x1, int y1, uint64_t version = 0);
    // markRect with this write's version, for a rectangle the caller knows lies inside
    // left..right x top..bottom.
    void markInside(int x0, int y0, int x1, int y1) {
        if (version_ == 0) version_ = freshVersion();
        touched_ = true;
        const unsigned tx0 = unsigned(x0) / kTile, tx1 = unsigned(x1) / kTile;
        for (unsigned ty = unsigned(y0) / kTile; ty <= unsigned(y1) / kTile; ++ty) {
            uint64_t* row = page_.tileVersion.data() + size_t(ty) * page_.tilesX;
            for (unsigned tx = tx0; tx <= tx1; ++tx) row[tx] = version_;
        }
    }
    // Gives a tile the version of another page's equal tile, pixels untouched.
    void shareVersion(size_t tile, uint64_t version);

private:
    Page& page_;
    int index_;
    bool shown_;
    bool restamp_ = false;
    int left_ = 0, top_ = 0, right_ = -1, bottom_ = -1;
    bool touched_ = false;
    uint64_t version_ = 0;
    // The tiles the last span marked (tile row, first and last tile column): the next span
    // of a small shape usually lies in them, and they already have this write's version.
    int markedRow_ = -1, markedFirst_ = 0, markedLast_ = -1;
    std::unique_lock<std::mutex> lock_;
};

inline void PageWrite::span(int64_t y, int64_t x0, int64_t x1, uint32_t color) {
    if (x0 > x1) std::swap(x0, x1);
    if (y < top_ || y > bottom_ || x1 < left_ || x0 > right_) return;
    const int xa = static_cast<int>(std::max<int64_t>(x0, left_));
    const int xb = static_cast<int>(std::min<int64_t>(x1, right_));
    const int row = static_cast<int>(y);
    uint32_t* p = page_.pixels.data() + static_cast<size_t>(row) * page_.width;
    std::fill(p + xa, p + xb + 1, color & kRgbMask);
    const int tileRow = row / kTile, first = xa / kTile, last = xb / kTile;
    if (tileRow == markedRow_ && first >= markedFirst_ && last <= markedLast_) return;
    markRect(xa, row, xb, row);
    markedRow_ = tileRow;
    markedFirst_ = first;
    markedLast_ = last;
}

}  // namespace surface
