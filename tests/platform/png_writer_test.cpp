// PNG files: pictures come back pixel for pixel, in the fewest bits a pixel, with the same
// bytes in every build; anything that is not a whole PNG is refused when read.
#include "files/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/png_reader.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> px;
};

// width x height pixels cycling through `colours` distinct colours, with runs of each so
// that a colour often continues across a byte of packed pixels.
Picture cycling(int width, int height, int colours) {
    Picture p{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (size_t k = 0; k < p.px.size(); ++k) {
        const uint32_t c = static_cast<uint32_t>((k / 3 + k / 7) % colours);
        p.px[k] = (c * 0x9E3779u) & 0xFFFFFF;
    }
    return p;
}

std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes, size_t count) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(count));
}

class PngFiles : public ::testing::Test {
protected:
    // A directory of each case's own: ctest runs the cases side by side, and one case's
    // TearDown would otherwise remove another's pictures.
    void SetUp() override {
        dir_ = fs::path(PLOTGRAPH_BINARY_DIR) / "png_writer_test" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(PngFiles, PicturesComeBackWholeInTheFewestBitsAPixel) {
    // Odd widths leave part of the last byte of a packed row unused.
    const struct {
        int colours, width;
        int depth, colourType;  // as the file's header gives them: 3 palette, 2 RGB
    } cases[] = {{1, 37, 1, 3},   {2, 37, 1, 3},   {3, 37, 2, 3},  {4, 38, 2, 3},
                 {5, 39, 4, 3},   {16, 41, 4, 3},  {17, 41, 8, 3}, {256, 60, 8, 3},
                 {257, 60, 8, 2}, {4000, 61, 8, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colours << " colours, " << c.width << " wide");
        const Picture p = cycling(c.width, 70, c.colours);
        const fs::path path = dir_ / "picture.png";
        ASSERT_TRUE(surface::writePng(path.string(), p.px.data(), p.width, p.height));
        const std::vector<uint8_t> bytes = fileBytes(path);
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(bytes[24], c.depth);
        EXPECT_EQ(bytes[25], c.colourType);
        Picture back;
        ASSERT_TRUE(surface::readPng(path.string(), back.px, back.width, back.height));
        EXPECT_EQ(back.width, p.width);
        EXPECT_EQ(back.height, p.height);
        EXPECT_TRUE(back.px == p.px);
    }
}

// Builds for other systems link their own zlib; these figures are the Linux build's, so a
// build whose pictures differ by a byte fails here. An intended change of the encoding
// updates them.
TEST_F(PngFiles, TheSamePictureIsTheSameBytesInEveryBuild) {
    Picture plot;
    ASSERT_TRUE(surface::readPng(PLOTGRAPH_SOURCE_DIR "/tests/golden/plot_sine.png", plot.px,
                                 plot.width, plot.height));
    const Picture many = cycling(300, 200, 4000);
    const struct {
        const char* name;
        const Picture& picture;
        size_t size;
        unsigned long crc;
    } cases[] = {{"plot of sin(x)", plot, 4774, 0x667adf3fu},
                 {"4000 colours", many, 6011, 0xc0e12f9cu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> png =
            surface::encodePng(c.picture.px.data(), c.picture.width, c.picture.height);
        EXPECT_EQ(png.size(), c.size);
        EXPECT_EQ(crc32(0, png.data(), static_cast<uInt>(png.size())), c.crc) << std::hex;
    }
}

TEST_F(PngFiles, AnythingButAWholePngIsRefused) {
    const Picture p = cycling(50, 40, 5);
    const std::vector<uint8_t> png = surface::encodePng(p.px.data(), p.width, p.height);
    ASSERT_FALSE(png.empty());
    writeBytes(dir_ / "half.png", png, png.size() / 2);
    writeBytes(dir_ / "empty.png", png, 0);
    std::vector<uint8_t> text(200, 'x');
    writeBytes(dir_ / "text.png", text, text.size());
    for (const char* name : {"missing.png", "half.png", "empty.png", "text.png"}) {
        SCOPED_TRACE(name);
        Picture back{-1, -1, {7}};
        EXPECT_FALSE(surface::readPng((dir_ / name).string(), back.px, back.width, back.height));
        EXPECT_EQ(back.width, -1);  // untouched
    }
    EXPECT_TRUE(surface::encodePng(p.px.data(), 0, 40).empty());
    EXPECT_TRUE(surface::encodePng(nullptr, 50, 40).empty());
}

}  // namespace
