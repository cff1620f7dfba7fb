// Crops a square out of a frame and scales it to an icon, each icon pixel the average of the
// frame pixels under it. At 32 pixels and below the plot's one-pixel lines would average
// into a faint smudge: such icons are drawn for their size instead, the same picture (axes
// and one wave of sin(x) on white) with lines a pixel or two wide.
//
//   icon_maker FRAME.png ICON.png LEFT TOP SIDE SIZE
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/png_reader.h"
#include "files/png_writer.h"
#include "window/window_fit.h"

namespace {

constexpr int kDrawnUpTo = 32;

std::vector<uint32_t> drawnIcon(int size) {
    const uint32_t white = 0xFFFFFF, black = 0x000000, red = 0xFF0000, frame = 0x808080;
    std::vector<uint32_t> icon(static_cast<size_t>(size) * size, white);
    auto put = [&](int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < size && y < size) icon[static_cast<size_t>(y) * size + x] = c;
    };
    const int pen = std::max(1, size / 16);  // 1 at 16 pixels, 2 at 32
    const int mid = size / 2;
    for (int k = 0; k < size; ++k) {
        put(k, mid, black);
        put(mid, k, black);
    }
    // One wave over the inside, the curve's pixels joined column to column.
    const double pi = std::acos(-1.0);
    const double amplitude = 0.34 * size;
    auto curveY = [&](int x) {
        const double t = (x + 0.5 - size / 2.0) / (size - 2.0) * 2 * pi;
        return static_cast<int>(std::lround(mid - amplitude * std::sin(t)));
    };
    for (int x = 1; x < size - 1; ++x) {
        const int y0 = curveY(x), y1 = curveY(x + 1 < size - 1 ? x + 1 : x);
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
            for (int dx = 0; dx < pen; ++dx) {
                for (int dy = 0; dy < pen; ++dy) put(x + dx - pen / 2, y + dy - pen / 2, red);
            }
        }
    }
    for (int k = 0; k < size; ++k) {  // a grey edge keeps the white square apart from white
        put(k, 0, frame);
        put(k, size - 1, frame);
        put(0, k, frame);
        put(size - 1, k, frame);
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    int numbers[4] = {};
    for (int k = 0; k < 4 && argc == 7; ++k) {
        // A whole number from 0 to 65536, nothing else: anything else is a usage error.
        const char* text = argv[3 + k];
        char* end = nullptr;
        const long v = std::strtol(text, &end, 10);
        const bool number = end != text && *end == '\0' && v >= 0 && v <= (1 << 16);
        numbers[k] = number ? static_cast<int>(v) : -1;
    }
    const auto [left, top, side, size] = numbers;
    if (argc != 7 || left < 0 || top < 0 || side <= 0 || size <= 0) {
        std::fprintf(stderr, "usage: icon_maker FRAME.png ICON.png LEFT TOP SIDE SIZE\n");
        return 2;
    }
    std::vector<uint32_t> frame;
    int width = 0;
    int height = 0;
    if (!surface::readPng(argv[1], frame, width, height) || left + side > width ||
        top + side > height) {
        std::fprintf(stderr, "icon_maker: %s is not a PNG holding the square\n", argv[1]);
        return 1;
    }
    std::vector<uint32_t> icon(static_cast<size_t>(size) * size);
    if (size <= kDrawnUpTo) {
        icon = drawnIcon(size);
    } else {
        const surface::WindowFit fit(side, side, size, size);
        surface::Resampler resampler;
        resampler.configure(fit);
        resampler.resample(&frame[static_cast<size_t>(top) * width + left], width, fit.picture(),
                           icon.data(), size);
    }
    if (!surface::writePng(argv[2], icon.data(), size, size)) {
        std::fprintf(stderr, "icon_maker: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
