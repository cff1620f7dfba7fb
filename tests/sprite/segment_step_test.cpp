// The step a plot repeats for every curve segment (a red line made, coloured, imprinted and
// destroyed among the plot's live sprites) runs millions of times for a wide interval: once
// warm, neither it nor the frames composed in between may allocate.
#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "canvas.h"
#include "canvas_fixture.h"
#include "line.h"
#include "rectangle.h"
#include "text.h"

namespace {

class SegmentStep : public ::testing::Test {
protected:
    void SetUp() override {
        canvas::closeCanvas();
        headless::reset();
        canvas::initCanvas("PLOT GRAPH", 1200, 600);
    }
    void TearDown() override {
        canvas::closeCanvas();
        headless::reset();
    }
};

void segment(int k, Color red) {
    const double x = 20 + (k % 1100);
    Line curve1(x, 300 + (k % 7) * 3, x + 1, 300 - (k % 5) * 4);
    curve1.setColor(red, true);
    curve1.imprint(true);
}

TEST_F(SegmentStep, NeitherSegmentsNorFramesAllocateOnceWarm) {
    // The counter itself works.
    support::startCountingAllocations();
    int* volatile probe = new int(1);
    delete probe;
    ASSERT_EQ(support::stopCountingAllocations(), 1);

    Rectangle gp(80, 20, 150, 30);
    Text t6(80, 20, "GRAPH PLOTTER !");
    Text gxmax(180, 570, 7.85);
    const Color red = COLOR("red");
    auto run = [&](int from, int to) {
        for (int k = from; k < to; ++k) {
            segment(k, red);
            if (k % 100 == 0) canvas::flush();           // a frame composed mid-plot
            if (k % 150 == 0) presentdue().store(true);  // and one when the window asks
        }
        canvas::flush();
    };
    run(0, 300);  // warm: buffers and the frame's lists have grown to what they need
    support::startCountingAllocations();
    run(300, 2300);
    EXPECT_EQ(support::stopCountingAllocations(), 0);
    EXPECT_EQ(headless::pixel(2, 21, 300), kRed);  // the segments reached the background
}

}  // namespace
