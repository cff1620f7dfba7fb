// The plot's legend as the user reads it during the pause: every text whole, with nothing drawn
// across it, in reading order; each at its column, unless a long number before it would
// overlap it, which pushes it right to begin just where that number ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>

#include "app_runner.h"
#include "canvas.h"
#include "plot_layout.h"

namespace {

using namespace support;

struct LegendCase {
    const char* name;
    const char* input;  // the function and the two limits
    // Each row's texts as they read, left to right: label, abscissa, comma, ordinate.
    std::array<const char*, 4> max, min;
};

const LegendCase kCases[] = {
    {"ShortNumbersAtTheirColumns",
     "x*x\n-2\n2\n",
     {"GLOBAL MAX", "2", ",", "4"},
     {"GLOBAL MIN", "0", ",", "0"}},
    // The ordinates would begin under the comma, a minus sign right over it.
    {"LongOrdinatesClearOfTheComma",
     "sinh(x)\n-710\n710\n",
     {"GLOBAL MAX", "710", ",", "1.117e+308"},
     {"GLOBAL MIN", "-710", ",", "-1.117e+308"}},
    // The abscissas would run over the comma and into the ordinates.
    {"LongAbscissasClearOfTheOrdinates",
     "x\n-1999990001\n-1999990000\n",
     {"GLOBAL MAX", "-1.99999e+09", ",", "-1.99999e+09"},
     {"GLOBAL MIN", "-1.99999e+09", ",", "-1.99999e+09"}},
};

void PrintTo(const LegendCase& c, std::ostream* os) { *os << c.name; }

class Legend : public ::testing::TestWithParam<LegendCase> {
protected:
    App app;
};

TEST_P(Legend, EveryTextWholeAndInOrder) {
    const LegendCase& c = GetParam();
    const Outcome o = app.run({kMenu, kPlotter, kPlotFunction, kOk}, c.input);
    ASSERT_FALSE(o.pauses.empty());
    ASSERT_EQ(o.pauses[0].ms, kPlotPauseMs);
    const Frame& plot = o.pauses[0].shown;
    for (const auto& [row, texts] : {std::pair{kLegendMaxRow, c.max}, {kLegendMinRow, c.min}}) {
        int end = 0;  // the first column after the text before
        for (size_t k = 0; k < texts.size(); ++k) {
            SCOPED_TRACE(std::string("row ") + std::to_string(row) + ", \"" + texts[k] + "\"");
            const int width = canvas::textWidth(texts[k]);
            const int left = std::max(kLegendColumns[k] - width / 2, end);
            EXPECT_EQ(findText(plot, texts[k], row - 8, kBlack, end), left);
            end = left + width;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Plots, Legend, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
