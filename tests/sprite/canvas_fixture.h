// A fresh canvas on the headless surface for every test, and small pixel helpers over
// support::Frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "backend.h"
#include "backends/headless.h"
#include "canvas.h"
#include "colours.h"
#include "frame.h"
#include "graphics.h"
#include "sprite.h"

using support::kBlack;
using support::kBlue;
using support::kGreen;
using support::kRed;
using support::kWhite;

class CanvasTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    void SetUp() override { restart(); }
    void TearDown() override {
        canvas::closeCanvas();
        headless::reset();
    }

    // closeCanvas then initCanvas starts the canvas over; the surface is reset as well so
    // that hooks, clock and queues of an earlier test are gone.
    static void restart() {
        canvas::closeCanvas();
        headless::reset();
        canvas::initCanvas("test", kWidth, kHeight);
    }

public:
    // The shown page as a saved picture reads it: what the canvas owes is composed first.
    static unsigned long shown(int x, int y) { return headless::pixel(0, x, y); }
    // The shown page as it is, frame owed or not.
    static unsigned long shownAsItIs(int x, int y) { return support::captureAsItIs().at(x, y); }

    // Number of pixels of a colour in a rectangle of the shown page.
    static int count(unsigned long colour, int x0, int y0, int x1, int y1) {
        return support::capture().count(static_cast<uint32_t>(colour), x0, y0, x1, y1);
    }
};

// Counts the canvas's calls of paint while registered, visible or not: one per frame the
// canvas composes. Frames are composed lazily, so count() first has the canvas compose what
// it owes: under the reference repaint that is one per repaint request, otherwise one for
// any number of requests since the last frame and none without a request.
class CountingSprite : public Sprite {
public:
    using Sprite::Sprite;
    void paint(Pose*) override { ++paints; }
    int count() {
        canvas::flush();
        return paints;
    }
    int paints = 0;
};

// Switches the reference repaint on for a scope.
class ReferenceRepaint {
public:
    explicit ReferenceRepaint(bool on) { canvas::setReferenceRepaint(on); }
    ~ReferenceRepaint() { canvas::setReferenceRepaint(false); }
    ReferenceRepaint(const ReferenceRepaint&) = delete;
    ReferenceRepaint& operator=(const ReferenceRepaint&) = delete;
};
