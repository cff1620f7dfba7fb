// Crops a square out of a frame and scales it to an icon, each icon pixel the average of the
// frame pixels under it.
//
//   icon_maker FRAME.png ICON.png LEFT TOP SIDE SIZE
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "png_writer.h"
#include "window_fit.h"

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
    const surface::WindowFit fit(side, side, size, size);
    surface::Resampler resampler;
    resampler.configure(fit);
    std::vector<uint32_t> icon(static_cast<size_t>(size) * size);
    resampler.resample(&frame[static_cast<size_t>(top) * width + left], width, fit.picture(),
                       icon.data(), size);
    if (!surface::writePng(argv[2], icon.data(), size, size)) {
        std::fprintf(stderr, "icon_maker: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
