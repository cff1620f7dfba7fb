// PNG files of page-sized pictures: 0x00RRGGBB pixels, row-major, written as 8-bit RGB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace surface {

// Writes width x height pixels to path; false when the file cannot be written (then no
// partial file is left behind).
bool writePng(const std::string& path, const uint32_t* pixels, int width, int height);

// Reads a PNG of any colour type into 0x00RRGGBB pixels (alpha dropped); false when the
// file is missing or not a PNG. Used by tests to check saved frames.
bool readPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height);

}  // namespace surface
