// A fresh headless surface per test: a small window, black background, white pen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

#include "backends/headless.h"
#include "colours.h"
#include "frame.h"
#include "graphics.h"

using support::kBlack;
using support::kWhite;

class SurfaceTest : public ::testing::Test {
protected:
    static constexpr int kW = 200;
    static constexpr int kH = 120;

    void SetUp() override {
        headless::reset();
        initwindow(kW, kH, "test");
        setbkcolor(kBlack);
        cleardevice();
        setcolor(kWhite);
        setlinestyle(SOLID_LINE, 1, 1);
    }
    void TearDown() override { headless::reset(); }

    // Positions of the pixels of a page that are not background.
    static std::set<std::pair<int, int>> inked(int page = 0) {
        return support::capture(page).inked(kBlack);
    }
};
