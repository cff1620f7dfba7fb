// Whole screens against the pictures in tests/golden/, pixel for pixel: the main screen, the
// tools screen, a plot and an error box, each as the user sees it. A mismatch fails and
// writes the actual picture and a picture of the difference into the build tree (the failure
// says where); UPDATE_GOLDEN=1 writes the pictures anew, for a change that is meant.
#include "golden.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app_runner.h"

namespace {

using namespace support;

struct Screen {
    const char* name;  // of the test and of its picture, tests/golden/<name>.png
    std::vector<Press> presses;
    std::string input;
    int pauseMs;  // the picture at the start of the first pause, of this length; 0: the
                  // screen the program waits on when no press is left
};
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

const Screen kScreens[] = {
    {"main_screen", {}, "", 0},
    {"tools_screen", {kMenu}, "", 0},
    // Across both axes, a maximum and a minimum inside the interval, the legend in full.
    {"plot_sine", {kMenu, kPlotter, kPlotFunction, kOk}, "sin(x)\n-4\n4\n", kPlotPauseMs},
    {"error_box_point", {kMenu, kCalculator, kOk}, "log(x)\n-1\n", kErrorPauseMs},
};

class Golden : public ::testing::TestWithParam<Screen> {
protected:
    App app;
};

TEST_P(Golden, Screen) {
    const Screen& s = GetParam();
    const Outcome o = app.run(s.presses, s.input);
    ASSERT_TRUE(o.exhausted) << "the script must end with the program waiting for a press";
    if (s.pauseMs == 0) {
        EXPECT_TRUE(o.pauses.empty());
        EXPECT_TRUE(matchesGolden(o.lastWait, s.name));
    } else {
        ASSERT_FALSE(o.pauses.empty());
        EXPECT_EQ(o.pauses[0].ms, s.pauseMs);
        EXPECT_TRUE(matchesGolden(o.pauses[0].shown, s.name));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Golden, ::testing::ValuesIn(kScreens),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- the comparison itself, on small pictures in a folder of the build tree ----

namespace fs = std::filesystem;

// A w x h picture of `colours` distinct colours in turn.
Frame picture(int w, int h, int colours) {
    Frame f;
    f.width = w;
    f.height = h;
    for (int k = 0; k < w * h; ++k) {
        const uint32_t c = static_cast<uint32_t>(k % colours);  // < 65536
        f.px.push_back(((c * 37) & 0xFF) << 16 | (c & 0xFF) << 8 | c >> 8);
    }
    return f;
}

class GoldenCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        work = fs::path(PLOTGRAPH_BINARY_DIR) / "tests" / "golden-check" / info->name();
        fs::remove_all(work);
        files = {(work / "golden").string(), (work / "out").string(), false};
    }
    fs::path actualOut() const { return work / "out" / "screen.actual.png"; }
    fs::path diffOut() const { return work / "out" / "screen.diff.png"; }

    fs::path work;
    GoldenFiles files;
};

TEST_F(GoldenCheckTest, AMissingGoldenFailsAndKeepsTheActualPicture) {
    const Frame f = picture(40, 30, 3);
    const GoldenCheck c = checkGolden(f, "screen", files);
    EXPECT_FALSE(c.matched);
    EXPECT_NE(c.message.find("UPDATE_GOLDEN=1"), std::string::npos) << c.message;
    EXPECT_NE(c.message.find(actualOut().string()), std::string::npos) << c.message;
    Frame kept;
    ASSERT_TRUE(readPng(actualOut().string(), kept));
    EXPECT_TRUE(kept == f);
}

TEST_F(GoldenCheckTest, UpdatingWritesTheGoldenImageThatThenMatches) {
    const Frame f = picture(40, 30, 3);
    files.update = true;
    EXPECT_TRUE(checkGolden(f, "screen", files).matched);
    files.update = false;
    EXPECT_TRUE(checkGolden(f, "screen", files).matched);
    EXPECT_FALSE(checkGolden(picture(40, 30, 4), "screen", files).matched);
}

TEST_F(GoldenCheckTest, AMismatchWritesTheActualAndTheDifferenceUntilItMatchesAgain) {
    const Frame golden = picture(40, 30, 3);
    files.update = true;
    ASSERT_TRUE(checkGolden(golden, "screen", files).matched);
    files.update = false;

    Frame changed = golden;
    changed.px[7 * 40 + 5] = 0xABCDEF;
    changed.px[9 * 40 + 12] = 0xABCDEF;
    const GoldenCheck c = checkGolden(changed, "screen", files);
    EXPECT_FALSE(c.matched);
    EXPECT_NE(c.message.find("2 pixels differ within (5, 7)-(12, 9)"), std::string::npos)
        << c.message;
    EXPECT_NE(c.message.find(diffOut().string()), std::string::npos) << c.message;
    Frame actual, diff;
    ASSERT_TRUE(readPng(actualOut().string(), actual));
    EXPECT_TRUE(actual == changed);
    ASSERT_TRUE(readPng(diffOut().string(), diff));
    EXPECT_EQ(diff.count(0xFF00FF, 0, 0, 39, 29), 2);
    EXPECT_EQ(diff.at(5, 7), 0xFF00FFu);
    EXPECT_EQ(diff.at(12, 9), 0xFF00FFu);

    // Put right, the pictures of the failure go.
    EXPECT_TRUE(checkGolden(golden, "screen", files).matched);
    EXPECT_FALSE(fs::exists(actualOut()));
    EXPECT_FALSE(fs::exists(diffOut()));
}

TEST_F(GoldenCheckTest, APictureOfAnotherSizeDoesNotMatch) {
    files.update = true;
    ASSERT_TRUE(checkGolden(picture(40, 30, 1), "screen", files).matched);
    files.update = false;
    const GoldenCheck c = checkGolden(picture(40, 31, 1), "screen", files);
    EXPECT_FALSE(c.matched);
    EXPECT_NE(c.message.find("golden 40 x 30, actual 40 x 31"), std::string::npos) << c.message;
}

// Palettes of 1, 2, 4 and 8 bits, and plain colour beyond 256 colours.
TEST(FramePng, PicturesComeBackAsWritten) {
    const fs::path dir = fs::path(PLOTGRAPH_BINARY_DIR) / "tests" / "golden-check" / "png";
    for (int colours : {1, 2, 3, 4, 5, 16, 17, 256, 257, 1000}) {
        SCOPED_TRACE(colours);
        const Frame f = picture(37, 11, colours);  // rows that end inside a byte
        const std::string path = (dir / (std::to_string(colours) + ".png")).string();
        ASSERT_TRUE(writePng(f, path));
        Frame back;
        ASSERT_TRUE(readPng(path, back));
        EXPECT_TRUE(back == f) << compare(f, back).describe();
    }
}

}  // namespace
