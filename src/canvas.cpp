// Window, registry of top-level sprites and the repaint that composes every frame.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <vector>

#include "canvas_internal.h"
#include "platform/graphics.h"
#include "sprite.h"

namespace canvas {
namespace {

constexpr int kNoCanvas = 999;

// A NaN z-index sorts after every number, so the order stays a strict weak ordering.
struct LtSprite {
    bool operator()(Sprite* a, Sprite* b) const {
        float za = a->getZIndex();
        float zb = b->getZIndex();
        if (std::isnan(zb)) return !std::isnan(za);
        return za < zb;
    }
};
using Registry = std::multiset<Sprite*, LtSprite>;

int screen_number = kNoCanvas;
int screen_width = 0;
int screen_height = 0;
const int screenBG = 2;
const int screenTmp = 1;
int curr_d = 0;
bool window_open = false;
bool globalRepaintFlag = true;
bool referenceMode = false;
// Equal keys go in at the upper bound, so ties keep their insertion order. Built on first
// use and never destroyed: sprites with static storage may register before main and
// unregister while the program exits.
Registry& registry() {
    static Registry* s_sprite = new Registry;
    return *s_sprite;
}

// The page-copy buffer lives across repaints: the surface skips tiles that are already
// equal only when it sees the same buffer again, and a repaint should not allocate.
std::vector<unsigned char> image;

void* imageFor(unsigned size) {
    if (image.size() < size) image.resize(size);
    return image.data();
}

unsigned long nextRandom = 1;

// Incremental composition. The last frame's recorded calls and the tile versions of the
// three pages as that frame left them; a repaint recomposes only the tiles where the calls
// differ or a page was written since, and copies to the shown page only what differs.
struct Composer {
    detail::DrawList lists[2];
    int last = 0;  // lists[last] holds the frame now on the composition page
    bool valid = false;
    int tilesX = 0, tilesY = 0;
    int right = -1, bottom = -1;  // the repainted region, clipped to the page
    std::vector<unsigned long long> seen[3];
    unsigned long long stamp[3] = {};  // each page's stamp when seen[page] was taken
    std::vector<unsigned char> damaged;
    std::vector<unsigned char> rowDamaged;  // a tile row with any damaged tile
    bool composing = false;
    bool nested = false;  // a repaint was asked for while this frame was being painted
};

Composer& composer() {
    static Composer* c = new Composer;
    return *c;
}

void markBox(Composer& c, const detail::Box& b, int tile) {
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
void markChangedCalls(Composer& c, const detail::DrawList& before, const detail::DrawList& now,
                      int tile) {
    const size_t nb = before.ops.size(), nn = now.ops.size();
    size_t head = 0;
    while (head < nb && head < nn && detail::sameOp(before, before.ops[head], now, now.ops[head]))
        ++head;
    size_t tail = 0;
    while (tail < nb - head && tail < nn - head &&
           detail::sameOp(before, before.ops[nb - 1 - tail], now, now.ops[nn - 1 - tail]))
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

// The reference repaint: the whole region copied and every sprite painted, step by step.
void fullRepaint(int right, int bottom) {
    setactivepage(screenBG);
    void* buf = imageFor(imagesize(0, 0, right, bottom));
    getimage(0, 0, right, bottom, buf);
    setactivepage(screenTmp);
    putimage(0, 0, buf, COPY_PUT);

    curr_d = screenTmp;
    for (Sprite* s : registry()) s->paint(nullptr);

    setactivepage(screenTmp);
    getimage(0, 0, right, bottom, buf);
    setactivepage(screen_number);
    putimage(0, 0, buf, COPY_PUT);
    curr_d = screen_number;
}

void incrementalRepaint(int right, int bottom) {
    Composer& c = composer();
    const int tile = pagetilesize();
    int tx = 0, ty = 0;
    pagetileversions(screenBG, &tx, &ty);
    const int r = std::min(right, getwindowwidth() - 1);
    const int b = std::min(bottom, getwindowheight() - 1);
    if (r < 0 || b < 0 || tx == 0 || ty == 0) {
        c.valid = false;
        fullRepaint(right, bottom);
        return;
    }
    if (tx != c.tilesX || ty != c.tilesY || r != c.right || b != c.bottom) c.valid = false;
    c.tilesX = tx;
    c.tilesY = ty;
    c.right = r;
    c.bottom = b;

    detail::DrawList& before = c.lists[c.last];
    detail::DrawList& now = c.lists[1 - c.last];
    now.clear();
    c.composing = true;
    detail::setRecording(&now);
    curr_d = screenTmp;
    for (Sprite* s : registry()) s->paint(nullptr);
    detail::setRecording(nullptr);
    c.composing = false;

    const size_t tiles = size_t(tx) * ty;
    c.damaged.assign(tiles, c.valid ? 0 : 1);
    c.rowDamaged.assign(size_t(ty), c.valid ? 0 : 1);
    if (c.valid) {
        // Pages written since the last frame: imprints on the background, and anything
        // drawn on the composition page outside a repaint.
        for (int p : {screenBG, screenTmp}) markWritten(c, p);
        markChangedCalls(c, before, now, tile);
    }

    forEachRun(c, c.damaged, tile, [&](int x0, int y0, int x1, int y1) {
        copypagerect(screenBG, screenTmp, x0, y0, x1, y1);
        const detail::Box run{x0, y0, x1, y1};
        setdrawclip(x0, y0, x1, y1);
        for (const detail::DrawOp& op : now.ops)
            if (op.box.meets(run)) detail::replay(now, op);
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

}  // namespace

namespace detail {

bool windowOpen() { return window_open; }
bool canvasExists() { return screen_number != kNoCanvas; }
int currentPage() { return curr_d; }

void fatalNoCanvas() {
    // exit() destroys static objects; a static sprite's destructor must not come back here.
    static bool exiting = false;
    if (exiting) std::_Exit(1);
    exiting = true;
    std::cout << "You must first call initCanvas before "
              << "using any graphics features.\n"
              << std::flush;
    wait(5.0f);
    std::exit(1);
}

bool unregisterAll(Sprite* s) {
    bool found = false;
    for (auto it = registry().begin(); it != registry().end();) {
        if (*it == s) {
            it = registry().erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found;
}

}  // namespace detail

int initCanvas(const char* window_title, int width, int height) {
    screen_number = initwindow(width, height, window_title, 0, 0, false, true);
    window_open = true;
    setmousequeuestatus(WM_LBUTTONUP, true);
    setmousequeuestatus(WM_LBUTTONDOWN, true);
    setmousequeuestatus(WM_MOUSEMOVE, true);

    setbkcolor(COLOR(255, 255, 255));
    cleardevice();
    setcolor(COLOR(0, 0, 0));
    setlinestyle(SOLID_LINE, 1, 2);

    if (width == -1) {
        screen_width = getwindowwidth() - 100;
        screen_height = getwindowheight() - 100;
    } else {
        screen_width = width;
        screen_height = height;
    }

    // The cleared page becomes the background. The fast path copies page to page and never
    // allocates the 2.9 MB copy buffer, which a short run would otherwise spend its time on.
    if (referenceMode) {
        setactivepage(screen_number);
        unsigned size = imagesize(0, 0, screen_width, screen_height);
        void* buf = imageFor(size);
        getimage(0, 0, screen_width, screen_height, buf);
        setactivepage(screenBG);
        putimage(0, 0, buf, COPY_PUT);
    } else {
        copypagerect(screen_number, screenBG, 0, 0, screen_width, screen_height);
        setactivepage(screenBG);
    }

    setcolor(COLOR(0, 0, 0));
    curr_d = screen_number;
    composer().valid = false;
    globalRepaintFlag = true;
    detail::resetInput();
    return 0;
}

void closeCanvas() {
    if (window_open) closegraph(ALL_WINDOWS);
    window_open = false;
    registry().clear();
    composer().valid = false;
    // A new window may come with new pages; do not hand an old buffer's versions to it.
    std::vector<unsigned char>().swap(image);
}

int canvas_width() { return screen_width; }
int canvas_height() { return screen_height; }

void addSprite(Sprite* t) {
    if (t) registry().insert(t);
}

void removeSprite(Sprite* t) {
    if (t) {
        for (auto it = registry().begin(); it != registry().end(); ++it) {
            if (*it == t) {
                registry().erase(it);
                break;
            }
        }
    }
    repaint();
}

void c_imprint(Sprite* s) {
    if (!s) return;
    int saved = curr_d;
    curr_d = screenBG;
    s->paint(nullptr);
    curr_d = saved;
}

void beginFrame() { globalRepaintFlag = false; }

void endFrame() {
    globalRepaintFlag = true;
    repaint();
}

void repaint() {
    if (screen_number == kNoCanvas) detail::fatalNoCanvas();
    if (!globalRepaintFlag || !window_open) return;

    Composer& c = composer();
    if (c.composing) {
        // A sprite repainting from its own paint: this frame is recomposed in full.
        c.nested = true;
        return;
    }
    if (referenceMode) {
        c.valid = false;
        fullRepaint(canvas_width(), canvas_height());
    } else {
        incrementalRepaint(canvas_width(), canvas_height());
    }
}

void setReferenceRepaint(bool on) {
    referenceMode = on;
    setfastpagecopy(!on);
}

bool referenceRepaint() { return referenceMode; }

void wait(float duration) {
    double ms = static_cast<double>(duration) * 1000.0;
    // Negative, NaN and absurdly long pauses are kept in the range delay accepts.
    if (!(ms > 0)) ms = 0;
    if (ms > 2147483647.0) ms = 2147483647.0;
    delay(static_cast<int>(ms));
}

// The classic portable generator: 0..32767, reproducible for a seed on every platform.
double randuv(double u, double v) {
    nextRandom = (nextRandom * 1103515245UL + 12345UL) & 0xffffffffUL;
    unsigned r = static_cast<unsigned>(nextRandom / 65536UL) % 32768U;
    return u + (v - u) * r / 32768.0;
}

void srand(unsigned seed) { nextRandom = seed; }

void abort() { std::abort(); }

void spriteStatus() {
    std::cout << "Count: " << registry().size() << std::endl;
    for (Sprite* s : registry())
        std::cout << "["
                  << "]-->" << static_cast<const void*>(s) << std::endl;
}

}  // namespace canvas
