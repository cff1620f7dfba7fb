// The plot's geometry without a window: layouts, spans, ticks and clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "plot_layout.h"

namespace {

struct LayoutCase {
    int a, b;
    double ymin, ymax;
    XLayout xl;
    YLayout yl;
    long long Dx;
    double Dy;
};

TEST(PlotLayout, NineLayoutsAndTheirSpans) {
    const LayoutCase cases[] = {
        {-2, 3, -2, 3, XLayout::across, YLayout::across, 5, 5},
        {-1, 2, -1, 2, XLayout::across, YLayout::across, 3, 3},
        {0, 1, 2.5, 2.5, XLayout::across, YLayout::upper, 1, 2.5},
        {-3, 0, -4, -1, XLayout::across, YLayout::lower, 3, 4},
        {2, 5, -1, 0, XLayout::right, YLayout::across, 5, 1},
        {2, 5, 2, 5, XLayout::right, YLayout::upper, 5, 5},
        {1, 4, -7, -0.5, XLayout::right, YLayout::lower, 4, 7},
        {-5, -2, 0, 0, XLayout::left, YLayout::across, 5, 0},
        {-9, -1, 0.25, 8, XLayout::left, YLayout::upper, 9, 8},
        {-5, -2, -5, -2, XLayout::left, YLayout::lower, 5, 5},
        // -a and b - a leave the int range.
        {std::numeric_limits<int>::min(), -1, 1, 1, XLayout::left, YLayout::upper, 2147483648LL, 1},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "[" << c.a << ", " << c.b << "] y " << c.ymin << ".." << c.ymax);
        PlotScale s = choosePlotScale(c.a, c.b, c.ymin, c.ymax);
        EXPECT_EQ(s.xlayout, c.xl);
        EXPECT_EQ(s.ylayout, c.yl);
        EXPECT_EQ(s.Dx, c.Dx);
        EXPECT_DOUBLE_EQ(s.Dy, c.Dy);
    }
}

TEST(PlotLayout, WorkedExamplesOfTicksAndCurveEnds) {
    struct Row {
        int a, b;
        std::vector<int> xticks;  // only those that can touch the window
        std::vector<double> yticks;
        double x0, y0, x1, y1;  // curve ends for f(x) = x
    };
    const double third = 290.0 / 3;
    const Row rows[] = {
        {-2, 3, {364, 482, 600, 718, 836, 954}, {300, 242, 184, 126, 68, 10}, 364, 416, 954, 126},
        {-1,
         2,
         {404, 600, 796, 993},
         {300, 300 - third, 300 - 2 * third, 10},
         403.333,
         396.667,
         993.333,
         106.667},
        {2, 5, {836, 954, 1072, 1190}, {300, 242, 184, 126, 68, 10}, 836, 184, 1190, 10},
        {-5, -2, {10, 128, 246, 364, 482, 600}, {300, 242, 184, 126, 68, 10}, 10, 590, 364, 416},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "[" << r.a << ", " << r.b << "]");
        PlotScale s = choosePlotScale(r.a, r.b, r.a, r.b);
        EXPECT_EQ(xTickColumns(r.a, s), r.xticks);
        std::vector<double> y = yTickRows(s);
        ASSERT_EQ(y.size(), r.yticks.size());
        for (std::size_t k = 0; k < y.size(); ++k) EXPECT_NEAR(y[k], r.yticks[k], 1e-9);
        // Screen positions to 1/1000 of a pixel.
        EXPECT_NEAR(s.screenX(r.a), r.x0, 1e-3);
        EXPECT_NEAR(s.screenY(r.a), r.y0, 1e-3);
        EXPECT_NEAR(s.screenX(r.b), r.x1, 1e-3);
        EXPECT_NEAR(s.screenY(r.b), r.y1, 1e-3);
    }
}

// The ticks one by one, as the plain loop over every unit draws them: the pixel columns
// that can touch the window, each once.
std::vector<int> columnsOneByOne(int a, const PlotScale& s) {
    std::vector<int> out;
    for (long long j = 0; j <= s.Dx; ++j) {
        long long c = 600 + (a + j) * 590 / s.Dx;
        if (c < -8 || c > 1208) continue;
        if (out.empty() || out.back() != c) out.push_back(static_cast<int>(c));
    }
    return out;
}

// The rows the plain loop's ticks are rounded to (+0.5, truncated), each once.
std::vector<long long> rowsOneByOne(double Dy) {
    std::vector<long long> out;
    for (long long j = 0; j < Dy + 1; ++j) {
        double y = 300 - (290.0 * j) / Dy;
        if (y < -8 || y > 608) continue;
        long long r = static_cast<long long>(std::floor(y + 0.5));
        if (out.empty() || out.back() != r) out.push_back(r);
    }
    return out;
}

std::vector<long long> roundedRows(const std::vector<double>& rows) {
    std::vector<long long> out;
    for (double y : rows) {
        long long r = static_cast<long long>(std::floor(y + 0.5));
        if (out.empty() || out.back() != r) out.push_back(r);
    }
    return out;
}

TEST(PlotLayout, DenseTicksDrawTheSamePixelsAsOneByOne) {
    const int intervals[][2] = {{-589, 1}, {-590, 0}, {-591, 0},   {-1000, 2345}, {-40000, 7},
                                {1, 600},  {3, 700},  {150, 5000}, {-7000, -3},   {-600, -1}};
    for (const auto& iv : intervals) {
        SCOPED_TRACE(::testing::Message() << "[" << iv[0] << ", " << iv[1] << "]");
        PlotScale s = choosePlotScale(iv[0], iv[1], 1, 2);
        EXPECT_EQ(xTickColumns(iv[0], s), columnsOneByOne(iv[0], s));
    }
    const double spans[] = {289.5, 290, 290.5, 291, 1000.9, 1000.5, 4321.25, 99999.99};
    for (double Dy : spans) {
        SCOPED_TRACE(::testing::Message() << "Dy " << Dy);
        PlotScale s = choosePlotScale(0, 1, 0, Dy);
        EXPECT_EQ(roundedRows(yTickRows(s)), rowsOneByOne(Dy));
    }
}

TEST(PlotLayout, HugeSpansGiveAtMostOneTickPerPixel) {
    // exp(x) over [0, 700]: about 1e304 ticks, one per row from the axis up to row 10.
    for (double Dy : {std::exp(700.0), 1e18}) {
        SCOPED_TRACE(::testing::Message() << "Dy " << Dy);
        PlotScale s = choosePlotScale(0, 700, -1, Dy - 1);
        std::vector<double> rows = yTickRows(s);
        ASSERT_EQ(rows.size(), 291u);
        EXPECT_EQ(rows.front(), 300);
        EXPECT_EQ(rows.back(), 10);
    }
    // Right layout far from 0: about two billion ticks, nearly all beyond the window.
    const int a = 2000000000, b = 2000000005;
    PlotScale s = choosePlotScale(a, b, 1, 2);
    ASSERT_EQ(s.xlayout, XLayout::right);
    std::vector<int> cols = xTickColumns(a, s);
    ASSERT_FALSE(cols.empty());
    EXPECT_EQ(cols.front(), 1189);
    EXPECT_EQ(cols.back(), 1208);
    EXPECT_EQ(cols.size(), 20u);
}

TEST(PlotLayout, SmallSpansKeepFarTicksOutOfTheWindow) {
    // j < Dy + 1 admits j = 1 at 300 - 290 / Dy, far above the window.
    for (double Dy : {0.5, 1e-3, 1e-300}) {
        SCOPED_TRACE(::testing::Message() << "Dy " << Dy);
        PlotScale s = choosePlotScale(0, 1, Dy, Dy);
        EXPECT_EQ(yTickRows(s), std::vector<double>{300});
        EXPECT_NEAR(s.screenY(Dy), 10, 1e-9);
    }
}

TEST(PlotLayout, AllZeroSamplesLieOnTheAxis) {
    PlotScale s = choosePlotScale(-1, 1, 0, 0);
    EXPECT_EQ(s.ylayout, YLayout::across);
    EXPECT_EQ(s.Dy, 0);
    EXPECT_EQ(s.screenY(0), 300);
    EXPECT_EQ(yTickRows(s), std::vector<double>{300});
}

TEST(PlotLayout, ExtremeValuesStayFiniteOnScreen) {
    // 290 * y overflows: the upper layout still puts ymax on row 10.
    PlotScale up = choosePlotScale(0, 1, 1e300, 1.7e308);
    EXPECT_NEAR(up.screenY(1.7e308), 10, 1e-9);
    EXPECT_NEAR(up.screenY(0.85e308), 155, 1e-9);
    // ymax - ymin overflows: the across layout splits the height by the halves.
    const double big = 1.5e308;
    PlotScale across = choosePlotScale(0, 1, -big, big);
    EXPECT_TRUE(std::isinf(across.Dy));
    EXPECT_NEAR(across.screenY(big), 155, 1e-9);
    EXPECT_NEAR(across.screenY(-big), 445, 1e-9);
    EXPECT_NEAR(across.screenY(0), 300, 1e-9);
    std::vector<double> rows = yTickRows(across);
    EXPECT_EQ(rows.size(), 291u);
}

TEST(PlotLayout, ClipSegmentKeepsTheVisiblePartExact) {
    struct Case {
        double x1, y1, x2, y2;
        bool visible;
        double cx1, cy1, cx2, cy2;
    };
    const Case cases[] = {
        {10, 20, 30, 40, true, 10, 20, 30, 40},                  // inside: unchanged
        {0, 300, 1e9, 300, true, 0, 300, 2200, 300},             // far right end
        {-1e6, -1e6, 1e6, 1e6, true, -1000, -1000, 1600, 1600},  // both ends cut
        {600, 300, 600, -1e12, true, 600, 300, 600, -1000},      // far up
        {3000, 0, 4000, 10, false, 0, 0, 0, 0},                  // beyond the box
        {-5000, 2000, 5000, 2000, false, 0, 0, 0, 0},            // below the box
        {-3000, 900, 900, -3000, false, 0, 0, 0, 0},             // misses the corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "(" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", " << c.y2 << ")");
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        ASSERT_EQ(clipSegment(x1, y1, x2, y2, -1000, -1000, 2200, 1600), c.visible);
        if (!c.visible) continue;
        EXPECT_NEAR(x1, c.cx1, 1e-6);
        EXPECT_NEAR(y1, c.cy1, 1e-6);
        EXPECT_NEAR(x2, c.cx2, 1e-6);
        EXPECT_NEAR(y2, c.cy2, 1e-6);
    }
}

}  // namespace
