// Page capture, comparison and the PNG files of pictures.
#include "frame.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "backend.h"
#include "font_data.h"
#include "graphics.h"
#include "headless.h"
#include "png_writer.h"

namespace support {

namespace {

// The rectangle cut to the picture; false when nothing of it is left.
bool cut(const Frame& f, int& x0, int& y0, int& x1, int& y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, f.width - 1);
    y1 = std::min(y1, f.height - 1);
    return x0 <= x1 && y0 <= y1;
}

uint32_t pale(uint32_t c) {
    auto toWhite = [](uint32_t v) { return 0xFF - (0xFF - (v & 0xFF)) / 4; };
    return (toWhite(c >> 16) << 16) | (toWhite(c >> 8) << 8) | toWhite(c);
}

// Palette and packed rows for pictures of at most 256 colours; empty palette otherwise.
struct Indexed {
    std::vector<png_color> palette;
    int depth = 8;
    std::vector<std::vector<png_byte>> rows;
};

Indexed indexed(const Frame& f) {
    Indexed out;
    std::map<uint32_t, int> index;
    for (uint32_t c : f.px) {
        if (index.count(c)) continue;
        if (index.size() == 256) return {};
        index.emplace(c, static_cast<int>(index.size()));
    }
    out.palette.resize(index.size());
    for (const auto& [c, k] : index)
        out.palette[k] = {png_byte(c >> 16), png_byte(c >> 8), png_byte(c)};
    const size_t n = index.size();
    out.depth = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
    const int perByte = 8 / out.depth;
    out.rows.assign(f.height, std::vector<png_byte>((f.width + perByte - 1) / perByte, 0));
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const int k = index[f.px[static_cast<size_t>(y) * f.width + x]];
            const int shift = 8 - out.depth * (x % perByte + 1);
            out.rows[y][x / perByte] |= static_cast<png_byte>(k << shift);
        }
    return out;
}

bool writeIndexed(const Indexed& image, int width, int height, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_const_bytep> rows;
    for (const auto& row : image.rows) rows.push_back(row.data());
    volatile bool ok = false;  // read after a longjmp from libpng
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_compression_level(png, 9);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     image.depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, image.palette.data(), static_cast<int>(image.palette.size()));
        png_write_info(png, info);
        png_write_rows(png, const_cast<png_bytepp>(rows.data()), static_cast<png_uint_32>(height));
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    const bool written = std::fclose(file) == 0 && ok;
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace

uint32_t Frame::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return kOutside;
    return px[static_cast<size_t>(y) * width + x];
}

int Frame::count(uint32_t c, int x0, int y0, int x1, int y1) const {
    if (!cut(*this, x0, y0, x1, y1)) return 0;
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += px[static_cast<size_t>(y) * width + x] == c;
    return n;
}

bool Frame::any(uint32_t c, int x0, int y0, int x1, int y1) const {
    return count(c, x0, y0, x1, y1) > 0;
}

bool Frame::all(uint32_t c, int x0, int y0, int x1, int y1) const {
    const long long area = (static_cast<long long>(x1) - x0 + 1) * (y1 - y0 + 1);
    return area > 0 && count(c, x0, y0, x1, y1) == area;
}

bool showsText(const Frame& f, const std::string& text, int left, int top, uint32_t ink) {
    for (size_t k = 0; k < text.size(); ++k) {
        const int c = static_cast<unsigned char>(text[k]);
        const int glyph = c >= font::kFirstChar && c <= font::kLastChar ? c - font::kFirstChar
                                                                        : font::kPlaceholder;
        const int x0 = left + static_cast<int>(k) * font::kGlyphWidth;
        for (int r = 0; r < font::kGlyphHeight; ++r)
            for (int col = 0; col < font::kGlyphWidth; ++col) {
                const bool inked = font::kGlyphs[glyph][r] & (0x80u >> col);
                const uint32_t p = f.at(x0 + col, top + r);
                if (p == Frame::kOutside || (p == ink) != inked) return false;
            }
    }
    return true;
}

int findText(const Frame& f, const std::string& text, int top, uint32_t ink, int fromX) {
    for (int x = std::max(fromX, 0); x < f.width; ++x)
        if (showsText(f, text, x, top, ink)) return x;
    return -1;
}

Frame capture(int page) {
    Frame f;
    if (page < 0 || page >= surface::kPages || getwindowwidth() <= 0) return f;
    // Read as a saved picture reads it: one read through the surface brings the page up to
    // date; the rest is copied as it then stands.
    headless::pixel(page, 0, 0);
    const surface::Page& p = surface::page(page);
    f.width = p.width;
    f.height = p.height;
    f.px.assign(p.pixels.begin(), p.pixels.end());
    return f;
}

FrameDifference compare(const Frame& want, const Frame& got) {
    FrameDifference d;
    if (want.width != got.width || want.height != got.height) {
        d.sizesDiffer = true;
        return d;
    }
    d.x0 = want.width;
    d.y0 = want.height;
    for (size_t k = 0; k < want.px.size(); ++k) {
        if (want.px[k] == got.px[k]) continue;
        const int x = static_cast<int>(k % want.width), y = static_cast<int>(k / want.width);
        if (d.count++ == 0) {
            d.firstX = x;
            d.firstY = y;
            d.want = want.px[k];
            d.got = got.px[k];
        }
        d.x0 = std::min(d.x0, x);
        d.y0 = std::min(d.y0, y);
        d.x1 = std::max(d.x1, x);
        d.y1 = std::max(d.y1, y);
    }
    return d;
}

std::string FrameDifference::describe(const std::string& wantName,
                                      const std::string& gotName) const {
    if (none()) return "";
    std::ostringstream o;
    if (sizesDiffer) {
        o << "the sizes differ";
        return o.str();
    }
    o << count << " pixels differ within (" << x0 << ", " << y0 << ")-(" << x1 << ", " << y1
      << "); first at (" << firstX << ", " << firstY << "): " << wantName << " " << std::hex << want
      << ", " << gotName << " " << got;
    return o.str();
}

Frame differencePicture(const Frame& want, const Frame& got) {
    constexpr uint32_t kMagenta = 0xFF00FF;
    Frame d = want;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            uint32_t& p = d.px[static_cast<size_t>(y) * d.width + x];
            p = got.at(x, y) == p ? pale(p) : kMagenta;
        }
    return d;
}

bool writePng(const Frame& frame, const std::string& path) {
    if (frame.empty()) return false;
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    const Indexed image = indexed(frame);
    if (image.palette.empty())
        return surface::writePng(path, frame.px.data(), frame.width, frame.height);
    return writeIndexed(image, frame.width, frame.height, path);
}

bool readPng(const std::string& path, Frame& frame) {
    Frame f;
    if (!surface::readPng(path, f.px, f.width, f.height)) return false;
    frame = std::move(f);
    return true;
}

}  // namespace support
