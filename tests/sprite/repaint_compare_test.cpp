// Repaints that recompose only what changed must give the same shown page, after every
// single step, as repaints that copy the whole background and paint every sprite. The fast
// path composes lazily: the page is read as a saved picture is, which composes what is owed,
// and before a third of the steps the window is due to present, so frames are also composed
// at repaints in the middle of a step.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backends/headless.h"
#include "canvas.h"
#include "circle.h"
#include "frame.h"
#include "graphics.h"
#include "line.h"
#include "polygon.h"
#include "rectangle.h"
#include "sprite.h"
#include "text.h"

namespace {

// Not a multiple of the 32-pixel tile, so edge tiles are partly outside the canvas.
constexpr int kWidth = 203;
constexpr int kHeight = 141;

// FNV-1a of the shown page, with its size: frames are kept as fingerprints, not copies.
uint64_t fingerprint() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(uint64_t(getwindowwidth()));
    mix(uint64_t(getwindowheight()));
    for (uint32_t p : support::capture().px) mix(p);
    return h;
}

// A random scene script: the same seed gives the same calls in either mode. Returns the
// shown page after every step.
std::vector<uint64_t> runScript(unsigned seed, bool reference, int steps, int canvasW,
                                int canvasH) {
    canvas::closeCanvas();
    headless::reset();
    canvas::setReferenceRepaint(reference);
    canvas::initCanvas("compare", canvasW, canvasH);
    std::mt19937 rng(seed);
    std::mt19937 windowRng(seed + 1000);  // apart, so both modes make the same calls
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto coord = [&](int side) { return double(uniform(-30, side + 30)); };
    const Color colours[] = {COLOR(255, 0, 0),   COLOR(0, 128, 0), COLOR(0, 0, 255),
                             COLOR(255, 255, 0), COLOR(0, 0, 0),   COLOR(40, 200, 180)};
    auto colour = [&] { return colours[uniform(0, 5)]; };
    const int w = canvasW < 0 ? getwindowwidth() - 100 : canvasW;
    const int h = canvasH < 0 ? getwindowheight() - 100 : canvasH;

    std::vector<std::unique_ptr<Sprite>> sprites;
    std::vector<Line*> lines;
    std::vector<uint64_t> frames;
    auto pick = [&]() -> Sprite* {
        return sprites.empty() ? nullptr
                               : sprites[size_t(uniform(0, int(sprites.size()) - 1))].get();
    };
    bool inFrame = false;
    for (int step = 0; step < steps; ++step) {
        if (!reference && windowRng() % 3 == 0) presentdue().store(true);
        const int action = uniform(0, 15);
        Sprite* s = pick();
        switch (action) {
            case 0:
            case 1: {  // a new sprite, shown at once
                const int kind = uniform(0, 4);
                std::unique_ptr<Sprite> made;
                if (kind == 0) {
                    auto r = std::make_unique<Rectangle>(coord(w), coord(h), uniform(1, 90),
                                                         uniform(1, 70));
                    r->setFill(uniform(0, 1) == 1);
                    made = std::move(r);
                } else if (kind == 1) {
                    auto c = std::make_unique<Circle>(coord(w), coord(h), uniform(0, 40));
                    c->setFill(uniform(0, 1) == 1);
                    made = std::move(c);
                } else if (kind == 2) {
                    auto l = std::make_unique<Line>(coord(w), coord(h), coord(w), coord(h));
                    lines.push_back(l.get());
                    made = std::move(l);
                } else if (kind == 3) {
                    std::string msg(size_t(uniform(0, 12)), 'x');
                    for (char& ch : msg) ch = static_cast<char>(uniform(32, 126));
                    made = std::make_unique<Text>(coord(w), coord(h), msg);
                } else {
                    const double pts[4][2] = {{0, 0},
                                              {double(uniform(5, 60)), double(uniform(-20, 20))},
                                              {double(uniform(5, 60)), double(uniform(10, 50))},
                                              {double(uniform(-30, 0)), double(uniform(5, 40))}};
                    auto p = std::make_unique<Polygon>(coord(w), coord(h), pts, 4);
                    p->setFill(uniform(0, 1) == 1);
                    made = std::move(p);
                }
                sprites.push_back(std::move(made));
                break;
            }
            case 2:
                if (s) s->hide();
                break;
            case 3:
                if (s) s->show();
                break;
            case 4:
                if (s) s->move(uniform(-25, 25), uniform(-25, 25));
                break;
            case 5:
                if (s) s->setColor(colour());
                break;
            case 6:
                if (s) s->imprint(uniform(0, 1) == 1);
                break;
            case 7:
                if (s) {
                    for (size_t k = 0; k < lines.size(); ++k)
                        if (lines[k] == s) lines.erase(lines.begin() + long(k));
                    for (size_t k = 0; k < sprites.size(); ++k)
                        if (sprites[k].get() == s) sprites.erase(sprites.begin() + long(k));
                }
                break;
            case 8:
                if (s) s->setZIndex(float(uniform(-3, 3)));
                break;
            case 9:  // drawn straight onto the shown page between repaints
                canvas::drawLine(XPoint{short(coord(w)), short(coord(h))},
                                 XPoint{short(coord(w)), short(coord(h))}, colour(),
                                 unsigned(uniform(1, 6)));
                break;
            case 10:
                canvas::drawText(XPoint{short(coord(w)), short(coord(h))}, std::string("direct"),
                                 colour());
                break;
            case 11:
                if (!lines.empty())
                    lines[size_t(uniform(0, int(lines.size()) - 1))]->setThickness(uniform(1, 9));
                break;
            case 12:
                if (s) s->rotate(uniform(-30, 30) / 10.0);
                break;
            case 13:
                if (inFrame)
                    canvas::endFrame();
                else
                    canvas::beginFrame();
                inFrame = !inFrame;
                break;
            case 14:
                // Imprinted somewhere else and put back: only the background tells.
                if (s) {
                    const int dx = uniform(-40, 40), dy = uniform(-40, 40);
                    s->move(dx, dy, false);
                    s->imprint(false);
                    s->move(-dx, -dy, false);
                }
                canvas::repaint();
                break;
            default:
                if (s) s->scale(uniform(5, 20) / 10.0);
                break;
        }
        frames.push_back(fingerprint());
    }
    sprites.clear();
    frames.push_back(fingerprint());
    presentdue().store(false);
    canvas::closeCanvas();
    headless::reset();
    canvas::setReferenceRepaint(false);
    return frames;
}

void compareModes(unsigned seed, int steps, int canvasW, int canvasH) {
    SCOPED_TRACE(testing::Message()
                 << "seed " << seed << ", canvas " << canvasW << " x " << canvasH);
    const auto reference = runScript(seed, true, steps, canvasW, canvasH);
    const auto fast = runScript(seed, false, steps, canvasW, canvasH);
    ASSERT_EQ(reference.size(), fast.size());
    for (size_t k = 0; k < reference.size(); ++k) {
        if (reference[k] == fast[k]) continue;
        ADD_FAILURE() << "the shown pages differ first after step " << k;
        return;
    }
}

TEST(RepaintCompare, RandomScenesMatchTheReferenceAfterEveryStep) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) compareModes(seed, 160, kWidth, kHeight);
}

// The canvas smaller than the window: repaints touch only the canvas region, and whatever
// was drawn beside it stays.
TEST(RepaintCompare, CanvasSmallerThanTheWindow) { compareModes(11u, 40, -1, -1); }

TEST(RepaintCompare, ModeSwitchesBetweenFrames) {
    canvas::closeCanvas();
    headless::reset();
    canvas::initCanvas("switch", kWidth, kHeight);
    Rectangle r(50, 50, 30, 30);
    r.setFill(true);
    r.setColor(COLOR(255, 0, 0));
    canvas::setReferenceRepaint(true);
    r.move(20, 0);
    canvas::drawLine(XPoint{0, 0}, XPoint{200, 140}, COLOR(0, 0, 255), 3);
    canvas::setReferenceRepaint(false);
    r.move(20, 0);  // the fast path must not trust what it saw before the switch
    const support::Frame fast = support::capture();
    canvas::setReferenceRepaint(true);
    canvas::repaint();
    const support::Frame reference = support::capture();
    EXPECT_TRUE(fast == reference)
        << support::compare(reference, fast).describe("reference", "fast");
    canvas::setReferenceRepaint(false);
    canvas::closeCanvas();
    headless::reset();
}

}  // namespace
