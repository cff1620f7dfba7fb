// PNG files read with stb_image, header-only code that every target compiles alike.
#include "png_reader.h"

#include <fstream>
#include <iterator>
#include <limits>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include "stb_image.h"

namespace surface {

// Loads the whole file into memory and decodes it there; the outputs are set only after decoding
// succeeds, so a false return leaves them untouched.
bool readPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // The decoder takes its length as an int, which the cast below must not overflow.
    if (file.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
    int w = 0, h = 0, channels = 0;
    // The final 3 forces three bytes a pixel, whatever channel count the file has.
    stbi_uc* rgb =
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 3);
    if (!rgb) return false;
    width = w;
    height = h;
    pixels.resize(static_cast<std::size_t>(w) * h);
    // Bytes 0x12, 0x34, 0x56 become 0x00123456.
    for (std::size_t k = 0; k < pixels.size(); ++k)
        pixels[k] = (uint32_t(rgb[3 * k]) << 16) | (uint32_t(rgb[3 * k + 1]) << 8) | rgb[3 * k + 2];
    stbi_image_free(rgb);
    return true;
}

}  // namespace surface
