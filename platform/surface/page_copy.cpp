// getimage / putimage: rectangle copies through a caller's buffer, with per-tile versions
// so that repeated copies of the same rectangle skip the tiles that are already equal.
//
// Buffer layout: ImageHeader, then one uint64_t version per 32 x 32 tile of the rectangle
// (tiles counted from the rectangle's top-left), then the pixels row by row. A version is
// the page tile's version at capture when the rectangle's top-left is tile aligned, else 0
// ("unknown", never equal to a page version). Pixels of the rectangle outside the page
// are stored as 0.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "graphics.h"
#include "surface_state.h"

namespace surface {

namespace {

constexpr uint32_t kMagic = 0x50474931;  // "PGI1"
// Larger rectangles are stored empty, so imagesize always fits an unsigned.
constexpr int64_t kMaxImagePixels = int64_t(1) << 26;

struct ImageHeader {
    uint32_t magic;
    uint32_t token;
    int32_t left, top, width, height;  // width == 0: empty image
    int32_t tilesX, tilesY;
};

struct Geometry {
    int32_t left = 0, top = 0, width = 0, height = 0, tilesX = 0, tilesY = 0;

    size_t versionsOffset() const { return sizeof(ImageHeader); }
    size_t pixelsOffset() const {
        return versionsOffset() + sizeof(uint64_t) * size_t(tilesX) * size_t(tilesY);
    }
    size_t bytes() const {
        return pixelsOffset() + sizeof(uint32_t) * size_t(width) * size_t(height);
    }
};

Geometry geometryOf(int left, int top, int right, int bottom) {
    Geometry g;
    const int64_t w = int64_t(right) - left + 1;
    const int64_t h = int64_t(bottom) - top + 1;
    if (w <= 0 || h <= 0 || w > kMaxImagePixels || h > kMaxImagePixels || w * h > kMaxImagePixels)
        return g;
    g.left = left;
    g.top = top;
    g.width = static_cast<int32_t>(w);
    g.height = static_cast<int32_t>(h);
    g.tilesX = static_cast<int32_t>((w + kTile - 1) / kTile);
    g.tilesY = static_cast<int32_t>((h + kTile - 1) / kTile);
    return g;
}

// Buffers this surface has written, with the token it wrote into each. A buffer is
// trusted only while its header still carries its token: a buffer we never saw, or one
// whose header was overwritten, gets full copies.
struct TokenTable {
    static constexpr int kSlots = 8;
    const void* addr[kSlots] = {};
    uint32_t token[kSlots] = {};
    int next = 0;
    uint32_t counter = 0;

    const uint32_t* find(const void* buf) const {
        for (int k = 0; k < kSlots; ++k)
            if (addr[k] == buf) return &token[k];
        return nullptr;
    }
    uint32_t tokenFor(const void* buf) {
        if (const uint32_t* t = find(buf)) return *t;
        const int k = next;
        next = (next + 1) % kSlots;
        addr[k] = buf;
        token[k] = ++counter ^ 0x9E3779B9u;
        return token[k];
    }
    void clear() { std::fill(addr, addr + kSlots, nullptr); }
};

TokenTable gTokens;

ImageHeader readHeader(const void* buf) {
    ImageHeader h;
    std::memcpy(&h, buf, sizeof h);
    return h;
}

bool trusted(const void* buf, const ImageHeader& h) {
    const uint32_t* token = gTokens.find(buf);
    return state().fastCopy && token && h.magic == kMagic && h.token == *token;
}

uint64_t* versionAt(unsigned char* buf, const Geometry& g, int bx, int by) {
    return reinterpret_cast<uint64_t*>(buf + g.versionsOffset()) + size_t(by) * g.tilesX + bx;
}

uint64_t loadVersion(const unsigned char* buf, const Geometry& g, int bx, int by) {
    uint64_t v;
    std::memcpy(&v, buf + g.versionsOffset() + sizeof v * (size_t(by) * g.tilesX + bx), sizeof v);
    return v;
}

void storeVersion(unsigned char* buf, const Geometry& g, int bx, int by, uint64_t v) {
    std::memcpy(versionAt(buf, g, bx, by), &v, sizeof v);
}

// One tile of the rectangle: its pixels in buffer coordinates, the part of them on the
// page, and the page tile it coincides with when the rectangle is tile aligned.
struct TileSpan {
    int bx0, by0, bx1, by1;  // buffer pixels, inclusive
    int px0, py0, px1, py1;  // the same rows and columns on the page, clipped; empty if px0 > px1
    int pageTile;            // index into Page::tileVersion, or -1
    bool coversPageTile;     // the clipped page tile lies wholly inside the rectangle
};

TileSpan tileSpan(const Page& p, const Geometry& g, int left, int top, int bx, int by) {
    TileSpan t;
    t.bx0 = bx * kTile;
    t.by0 = by * kTile;
    t.bx1 = std::min(t.bx0 + kTile, g.width) - 1;
    t.by1 = std::min(t.by0 + kTile, g.height) - 1;
    const int64_t x0 = int64_t(left) + t.bx0, y0 = int64_t(top) + t.by0;
    const int64_t x1 = int64_t(left) + t.bx1, y1 = int64_t(top) + t.by1;
    t.px0 = static_cast<int>(std::clamp<int64_t>(x0, 0, p.width));
    t.py0 = static_cast<int>(std::clamp<int64_t>(y0, 0, p.height));
    t.px1 = static_cast<int>(std::clamp<int64_t>(x1, -1, p.width - 1));
    t.py1 = static_cast<int>(std::clamp<int64_t>(y1, -1, p.height - 1));
    if (t.px0 > t.px1 || t.py0 > t.py1) t.px0 = 1, t.px1 = 0;
    t.pageTile = -1;
    t.coversPageTile = false;
    const bool aligned = left % kTile == 0 && top % kTile == 0;
    if (aligned && t.px0 <= t.px1) {
        const int tx = t.px0 / kTile, ty = t.py0 / kTile;
        t.pageTile = ty * p.tilesX + tx;
        const int tileRight = std::min((tx + 1) * kTile, p.width) - 1;
        const int tileBottom = std::min((ty + 1) * kTile, p.height) - 1;
        t.coversPageTile =
            x0 <= tx * kTile && y0 <= ty * kTile && x1 >= tileRight && y1 >= tileBottom;
    }
    return t;
}

bool onPage(const TileSpan& t) { return t.px0 <= t.px1; }

void copyTileOut(const Page& p, const Geometry& g, const TileSpan& t, unsigned char* pixels) {
    const int w = t.bx1 - t.bx0 + 1;
    for (int by = t.by0; by <= t.by1; ++by) {
        unsigned char* row = pixels + sizeof(uint32_t) * (size_t(by) * g.width + t.bx0);
        std::memset(row, 0, sizeof(uint32_t) * w);
        const int64_t py = int64_t(g.top) + by;
        if (!onPage(t) || py < t.py0 || py > t.py1) continue;
        const int skip = static_cast<int>(t.px0 - (int64_t(g.left) + t.bx0));
        std::memcpy(row + sizeof(uint32_t) * skip, p.pixels.data() + size_t(py) * p.width + t.px0,
                    sizeof(uint32_t) * (t.px1 - t.px0 + 1));
    }
}

void copyTileIn(Page& p, const Geometry& g, const TileSpan& t, int left, int top,
                const unsigned char* pixels) {
    for (int py = t.py0; py <= t.py1; ++py) {
        const int by = static_cast<int>(py - int64_t(top));
        const int bx = static_cast<int>(t.px0 - int64_t(left));
        std::memcpy(p.pixels.data() + size_t(py) * p.width + t.px0,
                    pixels + sizeof(uint32_t) * (size_t(by) * g.width + bx),
                    sizeof(uint32_t) * (t.px1 - t.px0 + 1));
    }
}

}  // namespace

void forgetImageBuffers() { gTokens.clear(); }

}  // namespace surface

using namespace surface;

unsigned imagesize(int left, int top, int right, int bottom) {
    return static_cast<unsigned>(geometryOf(left, top, right, bottom).bytes());
}

void getimage(int left, int top, int right, int bottom, void* buf) {
    if (!buf) return;
    unsigned char* out = static_cast<unsigned char*>(buf);
    const Geometry g = geometryOf(left, top, right, bottom);
    const ImageHeader old = gTokens.find(buf) ? readHeader(buf) : ImageHeader{};
    const bool reuse = trusted(buf, old) && old.left == g.left && old.top == g.top &&
                       old.width == g.width && old.height == g.height;
    const ImageHeader h{kMagic,  gTokens.tokenFor(buf), g.left, g.top, g.width, g.height, g.tilesX,
                        g.tilesY};
    std::memcpy(out, &h, sizeof h);

    const Page& p = page(state().activePage);
    unsigned char* pixels = out + g.pixelsOffset();
    for (int by = 0; by < g.tilesY; ++by) {
        for (int bx = 0; bx < g.tilesX; ++bx) {
            const TileSpan t = tileSpan(p, g, g.left, g.top, bx, by);
            const uint64_t v = t.pageTile >= 0 ? p.tileVersion[t.pageTile] : 0;
            if (reuse && v != 0 && loadVersion(out, g, bx, by) == v) continue;
            if (reuse && v == 0 && !onPage(t)) continue;  // still the zeros written before
            copyTileOut(p, g, t, pixels);
            storeVersion(out, g, bx, by, v);
        }
    }
}

void putimage(int left, int top, void* buf, int /*op*/) {
    if (!buf) return;
    const unsigned char* in = static_cast<const unsigned char*>(buf);
    const ImageHeader h = readHeader(buf);
    if (h.magic != kMagic || h.width <= 0 || h.height <= 0) return;  // not ours, or empty
    const Geometry g = geometryOf(h.left, h.top, static_cast<int>(int64_t(h.left) + h.width - 1),
                                  static_cast<int>(int64_t(h.top) + h.height - 1));
    if (g.width != h.width || g.height != h.height || g.tilesX != h.tilesX || g.tilesY != h.tilesY)
        return;  // a damaged header: nothing in it can be relied on
    // Versions name page tiles only at the place the rectangle was taken from.
    const bool samePlace = trusted(buf, h) && left == h.left && top == h.top;

    PageWrite w(state().activePage);
    Page& p = w.page();
    const unsigned char* pixels = in + g.pixelsOffset();
    for (int by = 0; by < g.tilesY; ++by) {
        for (int bx = 0; bx < g.tilesX; ++bx) {
            const TileSpan t = tileSpan(p, g, left, top, bx, by);
            if (!onPage(t)) continue;
            const uint64_t v = samePlace ? loadVersion(in, g, bx, by) : 0;
            if (v != 0 && t.pageTile >= 0 && p.tileVersion[t.pageTile] == v) continue;
            copyTileIn(p, g, t, left, top, pixels);
            const bool keepVersion = v != 0 && t.pageTile >= 0 && t.coversPageTile;
            w.markRect(t.px0, t.py0, t.px1, t.py1, keepVersion ? v : 0);
        }
    }
}
