// PNG files read back into page-sized pictures, for the tests' saved frames and the icon's
// drawing. Not part of any backend: no program reads a picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace surface {

// Reads a PNG of any colour type into 0x00RRGGBB pixels, row-major (alpha dropped); false
// when the file is missing or not a PNG.
bool readPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height);

}  // namespace surface
