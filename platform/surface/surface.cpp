// Surface state: the window's pages, colours and styles, the page-0 lock, and the calls
// that forward to the linked backend.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "backend.h"
#include "graphics.h"
#include "surface_state.h"

namespace surface {

namespace {

// A window size of 0 or less asks for "the screen": 100 pixels more than the 1200 x 600
// canvas in each direction, so a canvas sized "window minus 100" comes out at 1200 x 600.
constexpr int kDefaultWidth = 1300;
constexpr int kDefaultHeight = 700;
constexpr int kMaxSide = 8192;

std::atomic<bool> gPresentDue{false};
// Guards the pixels and tile versions of the shown page. A PageWrite on that page holds it for its
// whole life, and the functions that replace page storage take it too. It is not recursive, so one
// thread must not hold two writers on the shown page, nor reallocate pages while it holds one.
std::mutex gShownMutex;
std::atomic<uint64_t> gShownGeneration{0};

// Zero and negative sizes take the fallback, larger ones are capped: with kMaxSide 8192, a request
// for 10000 gives 8192 and one for -1 gives the default.
int clampSide(int side, int fallback) {
    if (side <= 0) return fallback;
    return std::min(side, kMaxSide);
}

void allocatePages(int width, int height) {
    std::lock_guard<std::mutex> lock(gShownMutex);
    State& s = state();
    for (Page& p : s.pages) {
        p.width = width;
        p.height = height;
        // Rounded up, so a strip narrower than a tile at the right or bottom edge still has a
        // version entry.
        p.tilesX = (width + kTile - 1) / kTile;
        p.tilesY = (height + kTile - 1) / kTile;
        p.pixels.assign(static_cast<size_t>(width) * height, 0);
        // The version is fetched once per page, so the tiles of one page start with equal
        // versions. That is harmless because copypagerect compares only tiles at the same index of
        // two pages.
        p.tileVersion.assign(static_cast<size_t>(p.tilesX) * p.tilesY, freshVersion());
    }
    for (uint64_t& stamp : s.pageStamp) stamp = freshVersion();
    gShownGeneration.fetch_add(1);
}

}  // namespace

State* gState = nullptr;

// The object is allocated once and never deleted, so it stays usable while other statics are
// destroyed at exit. Later calls only store the same pointer again.
State& makeState() {
    static State* s = new State;
    gState = s;
    return *s;
}

uint64_t gVersionCounter = 0;

void beforePageRead() {
    if (state().pageReadHandler) state().pageReadHandler();
}

// An index outside the range is clamped, not refused: one past the end yields the last page.
// Callers that must reject a bad index test it first, as pagestamp and copypagerect do.
Page& page(int n) { return state().pages[std::clamp(n, 0, kPages - 1)]; }

std::mutex& shownPageMutex() { return gShownMutex; }

uint64_t shownPageGeneration() { return gShownGeneration.load(); }

void resetPages() {
    {
        std::lock_guard<std::mutex> lock(gShownMutex);
        // Assigns into the existing object, so gState and references to the state stay valid,
        // while pointers into the old pixels and tile versions do not.
        state() = State();
        gShownGeneration.fetch_add(1);
    }
    forgetImageBuffers();
}

PageWrite::PageWrite(int pageIndex)
    : page_(surface::page(pageIndex)),
      index_(std::clamp(pageIndex, 0, kPages - 1)),
      shown_(pageIndex == kShownPage) {
    // Locked before the size is read, because allocatePages changes width and height under the
    // same mutex.
    if (shown_) lock_ = std::unique_lock<std::mutex>(gShownMutex);
    right_ = page_.width - 1;
    bottom_ = page_.height - 1;
    const State& s = state();
    if (s.clipOn) {
        // The clip is intersected with the page. One wholly outside leaves an empty range: on a
        // page 1300 wide, a clip from 1350 to 1400 gives left 1350 and right 1299, which thickLine
        // tests for.
        left_ = std::max(left_, s.clipLeft);
        top_ = std::max(top_, s.clipTop);
        right_ = std::min(right_, s.clipRight);
        bottom_ = std::min(bottom_, s.clipBottom);
    }
}

PageWrite::~PageWrite() {
    // The lock member is released only after this body, so stamp and generation change while the
    // page is still held. A shared version alone renews the stamp but not the generation, since no
    // pixel differs.
    if (touched_ || restamp_) state().pageStamp[index_] = freshVersion();
    if (shown_ && touched_) gShownGeneration.fetch_add(1);
}

void PageWrite::shareVersion(size_t tile, uint64_t version) {
    if (tile >= page_.tileVersion.size() || page_.tileVersion[tile] == version) return;
    page_.tileVersion[tile] = version;
    restamp_ = true;
}

void PageWrite::markRect(int x0, int y0, int x1, int y1, uint64_t version) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, page_.width - 1);
    y1 = std::min(y1, page_.height - 1);
    if (x0 > x1 || y0 > y1) return;
    // Version 0 stands for the writer's own version, fetched at the first mark that hits the page
    // and reused for later ones. A writer that marks nothing on the page uses none up.
    if (version == 0) {
        if (version_ == 0) version_ = freshVersion();
        version = version_;
    } else {
        markedRow_ = -1;  // those tiles may now hold another version
    }
    touched_ = true;
    const int tx0 = x0 / kTile, tx1 = x1 / kTile;
    for (int ty = y0 / kTile; ty <= y1 / kTile; ++ty) {
        uint64_t* row = page_.tileVersion.data() + static_cast<size_t>(ty) * page_.tilesX;
        for (int tx = tx0; tx <= tx1; ++tx) row[tx] = version;
    }
}

}  // namespace surface

using surface::state;

unsigned long COLOR(int r, int g, int b) {
    // Channels are clamped, not wrapped: COLOR(300, -5, 16) becomes 255, 0, 16, that is 0xFF0010.
    auto c = [](int v) { return static_cast<unsigned long>(std::clamp(v, 0, 255)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}
int RED_VALUE(unsigned long c) { return static_cast<int>((c >> 16) & 0xFF); }
int GREEN_VALUE(unsigned long c) { return static_cast<int>((c >> 8) & 0xFF); }
int BLUE_VALUE(unsigned long c) { return static_cast<int>(c & 0xFF); }

int initwindow(int width, int height, const char* title, int /*left*/, int /*top*/, bool /*dbflag*/,
               bool /*closeflag*/) {
    // Must come before the allocation, since closegraph resets the state and would discard the new
    // pages.
    if (state().open) closegraph();
    width = surface::clampSide(width, surface::kDefaultWidth);
    height = surface::clampSide(height, surface::kDefaultHeight);
    surface::allocatePages(width, height);
    surface::State& s = state();
    s.width = width;
    s.height = height;
    s.open = true;
    backend_open(width, height, title ? title : "");
    return 0;
}

void closegraph(int wid) {
    if (wid != ALL_WINDOWS && wid != 0) return;  // there is only window 0
    if (!state().open) return;
    backend_close();
    surface::clearLabelledAreas();
    // resetPages returns the whole state to its defaults, so this setting is carried across by
    // hand.
    const bool fast = state().fastCopy;
    surface::resetPages();
    state().fastCopy = fast;
}

int getwindowwidth() { return state().width; }
int getwindowheight() { return state().height; }

void setbkcolor(unsigned long c) { state().bkColor = static_cast<uint32_t>(c) & surface::kRgbMask; }

void cleardevice() {
    surface::State& s = state();
    surface::PageWrite w(s.activePage);
    surface::Page& p = w.page();
    // Fills the pixel array directly, so the draw clip does not limit it.
    std::fill(p.pixels.begin(), p.pixels.end(), s.bkColor);
    w.markRect(0, 0, p.width - 1, p.height - 1);
}

void setactivepage(int page) {
    if (page >= 0 && page < surface::kPages) state().activePage = page;
}
int getactivepage() { return state().activePage; }
int getvisualpage() { return surface::kShownPage; }

void setcolor(unsigned long c) { state().color = static_cast<uint32_t>(c) & surface::kRgbMask; }
unsigned long getcolor() { return state().color; }

void setlinestyle(int /*style*/, unsigned /*pattern*/, int thickness) {
    // Only solid lines exist; a thickness below 1 draws 1 pixel wide.
    state().thickness = std::max(thickness, 1);
}

void setfillstyle(int /*pattern*/, unsigned long c) {
    state().fillColor = static_cast<uint32_t>(c) & surface::kRgbMask;
}

void setfastpagecopy(bool on) { state().fastCopy = on; }

// Bounds are inclusive and stored as given. PageWrite reads them when constructed, so a writer
// already in existence keeps its old limits.
void setdrawclip(int left, int top, int right, int bottom) {
    surface::State& s = state();
    s.clipOn = true;
    s.clipLeft = left;
    s.clipTop = top;
    s.clipRight = right;
    s.clipBottom = bottom;
}

void cleardrawclip() { state().clipOn = false; }

int pagetilesize() { return surface::kTile; }

std::atomic<bool>& presentdue() { return surface::gPresentDue; }

void registerpagereadhandler(void (*fn)()) { state().pageReadHandler = fn; }

int getmaxthickness() { return surface::kMaxThickness; }
int getmaxradius() { return surface::kMaxRadius; }

unsigned long long pagestamp(int page) {
    if (page < 0 || page >= surface::kPages) return 0;
    return state().pageStamp[page];
}

// The result points into the live array, row by row with tilesX entries each. It must not be kept
// across initwindow or closegraph, which replace the storage. When closed, both counts are 0 and
// the result is null.
const unsigned long long* pagetileversions(int page, int* tilesX, int* tilesY) {
    static_assert(sizeof(unsigned long long) == sizeof(uint64_t), "tile versions are 64-bit");
    const surface::Page& p = surface::page(page);
    if (tilesX) *tilesX = state().open ? p.tilesX : 0;
    if (tilesY) *tilesY = state().open ? p.tilesY : 0;
    if (!state().open || p.tileVersion.empty()) return nullptr;
    return reinterpret_cast<const unsigned long long*>(p.tileVersion.data());
}

// Copies tile by tile, skipping tiles whose versions already match. The result says whether rows
// were copied; for a page other than the shown one that can be true even if the pixels were equal.
bool copypagerect(int src, int dst, int left, int top, int right, int bottom) {
    using surface::kTile;
    if (!state().open || src == dst || src < 0 || dst < 0 || src >= surface::kPages ||
        dst >= surface::kPages)
        return false;
    const surface::Page& from = surface::page(src);
    surface::PageWrite w(dst);
    surface::Page& to = w.page();
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, to.width - 1);
    bottom = std::min(bottom, to.height - 1);
    if (left > right || top > bottom) return false;
    bool changed = false;
    for (int ty = top / kTile; ty <= bottom / kTile; ++ty) {
        const int y0 = std::max(top, ty * kTile), y1 = std::min(bottom, ty * kTile + kTile - 1);
        for (int tx = left / kTile; tx <= right / kTile; ++tx) {
            const int x0 = std::max(left, tx * kTile), x1 = std::min(right, tx * kTile + kTile - 1);
            const size_t tile = static_cast<size_t>(ty) * to.tilesX + tx;
            const uint64_t v = from.tileVersion[tile];
            if (to.tileVersion[tile] == v) continue;  // same content already
            // A tile cut off by the page edge counts as whole once its existing part is covered:
            // on a page 1300 wide, the last column needs x1 = 1299.
            const bool whole = x0 == tx * kTile && y0 == ty * kTile &&
                               x1 == std::min(to.width, (tx + 1) * kTile) - 1 &&
                               y1 == std::min(to.height, (ty + 1) * kTile) - 1;
            const size_t bytes = sizeof(uint32_t) * static_cast<size_t>(x1 - x0 + 1);
            // Only the shown page needs to know whether pixels really changed (a window
            // uploads what changed); elsewhere copying is cheaper than comparing first.
            const bool compare = dst == surface::kShownPage;
            bool tileChanged = false;
            for (int y = y0; y <= y1; ++y) {
                // One offset serves both pages because allocatePages gives them the same size.
                const size_t at = static_cast<size_t>(y) * to.width + x0;
                if (compare && std::memcmp(&to.pixels[at], &from.pixels[at], bytes) == 0) continue;
                std::memcpy(&to.pixels[at], &from.pixels[at], bytes);
                tileChanged = true;
            }
            if (tileChanged) {
                changed = true;
                // A fully copied tile takes the source's version, so the next copy skips it. A
                // partly copied one may match neither page's earlier content and gets the writer's
                // own version.
                w.markRect(x0, y0, x1, y1, whole ? v : 0);
            } else if (whole) {
                w.shareVersion(tile, v);  // equal pixels: the tile may share the version
            }
        }
    }
    return changed;
}

void delay(int msec) { backend_delay(msec); }

namespace {
const char* gDelayTitlePrefix = nullptr;
}  // namespace

const char* surface::delayTitlePrefix() { return gDelayTitlePrefix; }

void delaycounting(int msec, const char* titlePrefix) {
    // The pointer is kept, not the text, so the string must live until the call returns. The
    // prefix is visible through delayTitlePrefix only during this delay.
    gDelayTitlePrefix = titlePrefix;
    backend_delay(msec);
    gDelayTitlePrefix = nullptr;
}
void waitforinput(int msec) { backend_waitforinput(msec); }
