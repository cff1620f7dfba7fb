// A fresh headless surface per test: a small window, black background, white pen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

#include "colours.h"
#include "graphics.h"
#include "headless.h"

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

    // Positions of the pixels of page 0 that are not background.
    static std::set<std::pair<int, int>> inked(int page = 0) {
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (headless::pixel(page, x, y) != kBlack) s.insert({x, y});
        return s;
    }
};
