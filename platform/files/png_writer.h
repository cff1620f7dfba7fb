// PNG files of page-sized pictures: 0x00RRGGBB pixels, row-major.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace surface {

// The PNG file of width x height pixels: a palette image of the fewest bits per pixel when
// the picture has at most 256 colours (every screen of the program has a handful), 8-bit RGB
// otherwise. The bytes depend only on the pixels, so every build writes the same file.
// Empty when width or height is not positive.
std::vector<uint8_t> encodePng(const uint32_t* pixels, int width, int height);

// Writes the encoded picture to path as an OutputFile does; false when it cannot be written
// (then whatever was at path is as it was).
bool writePng(const std::string& path, const uint32_t* pixels, int width, int height);

}  // namespace surface
