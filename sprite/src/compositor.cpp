// The compositor's two ways to a frame: the straightforward full copy, and the incremental
// one. The incremental one keeps the last frame's recorded calls and the tile versions of
// the three pages as that frame left them; a frame recomposes only the tiles where the calls
// differ or a page was written since, and copies to the shown page only what differs.
#include "compositor.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "canvas_internal.h"
#include "draw_list.h"
#include "platform/graphics.h"

namespace canvas {
namespace detail {
namespace {

struct Composer {
    DrawList lists[2];
    int last = 0;  // lists[last] holds the frame now on the composition page
    bool valid = false;
    int tilesX = 0, tilesY = 0;
    int right = -1, bottom = -1;  // the composed region, clipped to the page
    std::vector<unsigned long long> seen[3];
    unsigned long long stamp[3] = {};  // each page's stamp when seen[page] was taken
    std::vector<unsigned char> damaged;
    std::vector<unsigned char> rowDamaged;  // a tile row with any damaged tile
    bool nested = false;  // a repaint was asked for while this frame was being painted
    // The page-copy buffer lives across frames: the surface skips tiles that are already
    // equal only when it sees the same buffer again, and a frame should not allocate.
    std::vector<unsigned char> image;
};

// Never destroyed: static sprites may repaint while the program exits.
Composer& composer() {
    static Composer* c = new Composer;
    return *c;
}

void* imageFor(unsigned size) {
    std::vector<unsigned char>& image = composer().image;
    if (image.size() < size) image.resize(size);
    return image.data();
}

void markBox(Composer& c, const Box& b, int tile) {
    if (b.empty()) return;
    const int x0 = std::max(b.left, 0), y0 = std::max(b.top, 0);
    const int x1 = std::min(b.right, c.right), y1 = std::min(b.bottom, c.bottom);
    if (x0 > x1 || y0 > y1) return;
    for (int ty = y0 / tile; ty <= y1 / tile; ++ty) {
        std::fill(c.damaged.begin() + ty * c.tilesX + x0 / tile,
                  c.damaged.begin() + ty * c.tilesX + x1 / tile + 1, 1);
        c.rowDamaged[size_t(ty)] = 1;
    }
}

// Calls of the two frames that differ: everything between their common head and tail.
void markChangedCalls(Composer& c, const DrawList& before, const DrawList& now, int tile) {
    const size_t nb = before.ops.size(), nn = now.ops.size();
    size_t head = 0;
    while (head < nb && head < nn && sameOp(before, before.ops[head], now, now.ops[head])) ++head;
    size_t tail = 0;
    while (tail < nb - head && tail < nn - head &&
           sameOp(before, before.ops[nb - 1 - tail], now, now.ops[nn - 1 - tail]))
        ++tail;
    for (size_t k = head; k < nb - tail; ++k) markBox(c, before.ops[k].box, tile);
    for (size_t k = head; k < nn - tail; ++k) markBox(c, now.ops[k].box, tile);
}

// Runs of damaged tiles along each tile row, as pixel rectangles of the region.
template <typename F>
void forEachRun(const Composer& c, const std::vector<unsigned char>& mask, int tile, F f) {
    for (int ty = 0; ty < c.tilesY; ++ty) {
        if (!c.rowDamaged[size_t(ty)]) continue;
        const unsigned char* row = mask.data() + ty * c.tilesX;
        for (int tx = 0; tx < c.tilesX;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            const int start = tx;
            while (tx < c.tilesX && row[tx]) ++tx;
            const int top = ty * tile;
            if (top > c.bottom || start * tile > c.right) continue;
            f(start * tile, top, std::min(tx * tile - 1, c.right),
              std::min(top + tile - 1, c.bottom));
        }
    }
}

// A first frame takes every page's tile versions as they are.
void rememberAllVersions(Composer& c) {
    const size_t tiles = size_t(c.tilesX) * c.tilesY;
    for (int p = 0; p < 3; ++p) {
        const unsigned long long* v = pagetileversions(p, nullptr, nullptr);
        c.seen[p].assign(v, v + tiles);
        c.stamp[p] = pagestamp(p);
    }
}

// Later frames write only damaged tiles of the composition and shown pages.
void rememberDamagedVersions(Composer& c) {
    for (int p : {screenTmp, screen_number}) {
        const unsigned long long* v = pagetileversions(p, nullptr, nullptr);
        for (int ty = 0; ty < c.tilesY; ++ty) {
            if (!c.rowDamaged[size_t(ty)]) continue;
            const size_t row = size_t(ty) * c.tilesX;
            for (int tx = 0; tx < c.tilesX; ++tx)
                if (c.damaged[row + tx]) c.seen[p][row + tx] = v[row + tx];
        }
        c.stamp[p] = pagestamp(p);
    }
}

// Tiles of page p written since the last frame, which are taken as seen now. Most frames
// write none, and the page's stamp says so.
void markWritten(Composer& c, int p) {
    const unsigned long long stamp = pagestamp(p);
    if (stamp == c.stamp[p]) return;
    c.stamp[p] = stamp;
    const unsigned long long* v = pagetileversions(p, nullptr, nullptr);
    unsigned long long* seen = c.seen[p].data();
    const size_t rowBytes = sizeof *v * size_t(c.tilesX);
    for (int ty = 0; ty < c.tilesY; ++ty) {
        const size_t row = size_t(ty) * c.tilesX;
        if (std::memcmp(v + row, seen + row, rowBytes) == 0) continue;
        for (int tx = 0; tx < c.tilesX; ++tx) {
            if (v[row + tx] == seen[row + tx]) continue;
            seen[row + tx] = v[row + tx];
            c.damaged[row + tx] = 1;
            c.rowDamaged[size_t(ty)] = 1;
        }
    }
}

}  // namespace

void copyThroughBuffer(int from, int to, int right, int bottom) {
    setactivepage(from);
    void* buf = imageFor(imagesize(0, 0, right, bottom));
    getimage(0, 0, right, bottom, buf);
    setactivepage(to);
    putimage(0, 0, buf, COPY_PUT);
}

void composeInFull(int right, int bottom, PaintSprites paintSprites) {
    composer().valid = false;
    copyThroughBuffer(screenBG, screenTmp, right, bottom);
    curr_d = screenTmp;
    paintSprites();
    copyThroughBuffer(screenTmp, screen_number, right, bottom);
    curr_d = screen_number;
}

void composeChanges(int right, int bottom, PaintSprites paintSprites) {
    Composer& c = composer();
    const int tile = pagetilesize();
    int tx = 0, ty = 0;
    pagetileversions(screenBG, &tx, &ty);
    const int r = std::min(right, getwindowwidth() - 1);
    const int b = std::min(bottom, getwindowheight() - 1);
    if (r < 0 || b < 0 || tx == 0 || ty == 0) {
        composeInFull(right, bottom, paintSprites);
        return;
    }
    if (tx != c.tilesX || ty != c.tilesY || r != c.right || b != c.bottom) c.valid = false;
    c.tilesX = tx;
    c.tilesY = ty;
    c.right = r;
    c.bottom = b;

    DrawList& before = c.lists[c.last];
    DrawList& now = c.lists[1 - c.last];
    now.clear();
    setRecording(&now);
    curr_d = screenTmp;
    paintSprites();
    setRecording(nullptr);

    const size_t tiles = size_t(tx) * ty;
    c.damaged.assign(tiles, c.valid ? 0 : 1);
    c.rowDamaged.assign(size_t(ty), c.valid ? 0 : 1);
    if (c.valid) {
        // Pages written since the last frame: imprints on the background, and anything
        // drawn on the composition page outside a frame.
        for (int p : {screenBG, screenTmp}) markWritten(c, p);
        markChangedCalls(c, before, now, tile);
    }

    forEachRun(c, c.damaged, tile, [&](int x0, int y0, int x1, int y1) {
        copypagerect(screenBG, screenTmp, x0, y0, x1, y1);
        const Box run{x0, y0, x1, y1};
        setdrawclip(x0, y0, x1, y1);
        for (const DrawOp& op : now.ops)
            if (op.box.meets(run)) replay(now, op);
        cleardrawclip();
    });

    // The shown page takes every recomposed tile and any tile drawn on since the last frame.
    if (c.valid) markWritten(c, screen_number);
    forEachRun(c, c.damaged, tile, [&](int x0, int y0, int x1, int y1) {
        copypagerect(screenTmp, screen_number, x0, y0, x1, y1);
    });

    if (c.valid)
        rememberDamagedVersions(c);
    else
        rememberAllVersions(c);
    c.last = 1 - c.last;
    c.valid = !c.nested;
    c.nested = false;
    setactivepage(screen_number);
    curr_d = screen_number;
}

void noteNestedRepaint() { composer().nested = true; }

void forgetFrame() { composer().valid = false; }

void releaseFrames() {
    forgetFrame();
    std::vector<unsigned char>().swap(composer().image);
}

}  // namespace detail
}  // namespace canvas
