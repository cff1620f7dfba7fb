// Page capture, comparison and the PNG files of pictures.
#include "frame.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "backend.h"
#include "backends/headless.h"
#include "files/png_reader.h"
#include "files/png_writer.h"
#include "graphics.h"
#include "surface/font_data.h"

namespace support {

namespace {

// The rectangle cut to the picture; false when nothing of it is left.
bool cut(const Frame& f, int& x0, int& y0, int& x1, int& y1) {
    // The corners are narrowed in place, so callers loop over what remains without further bounds
    // checks. In a picture 10 wide, x from -5 to 3 becomes 0 to 3, while 12 to 15 becomes 12 to 9
    // and gives false. An empty picture makes x1 and y1 -1 at most, so it gives false too.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, f.width - 1);
    y1 = std::min(y1, f.height - 1);
    return x0 <= x1 && y0 <= y1;
}

// Each channel keeps a quarter of its distance from white: 0x00 becomes 0xFF - 63 = 0xC0 and 0xFF
// stays. No channel ends below 0xC0, so a pale pixel can't be mistaken for magenta, whose green is
// 0.
uint32_t pale(uint32_t c) {
    auto toWhite = [](uint32_t v) { return 0xFF - (0xFF - (v & 0xFF)) / 4; };
    return (toWhite(c >> 16) << 16) | (toWhite(c >> 8) << 8) | toWhite(c);
}

}  // namespace

uint32_t Frame::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return kOutside;
    // The cast comes before the product, so the index is computed in size_t rather than int.
    return px[static_cast<size_t>(y) * width + x];
}

int Frame::count(uint32_t c, int x0, int y0, int x1, int y1) const {
    if (!cut(*this, x0, y0, x1, y1)) return 0;
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += px[static_cast<size_t>(y) * width + x] == c;
    return n;
}

Frame Frame::region(int x0, int y0, int x1, int y1) const {
    Frame r;
    if (!cut(*this, x0, y0, x1, y1)) return r;
    r.width = x1 - x0 + 1;
    r.height = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y) {
        const auto row = px.begin() + static_cast<std::ptrdiff_t>(y) * width;
        // The corners are inclusive but an iterator range is half-open, hence the + 1 on the right
        // end.
        r.px.insert(r.px.end(), row + x0, row + x1 + 1);
    }
    return r;
}

std::set<std::pair<int, int>> Frame::inked(uint32_t background) const {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (px[static_cast<size_t>(y) * width + x] != background) s.insert({x, y});
    return s;
}

void PrintTo(const Frame& f, std::ostream* os) { *os << f.width << "x" << f.height << " frame"; }

bool Frame::any(uint32_t c, int x0, int y0, int x1, int y1) const {
    return count(c, x0, y0, x1, y1) > 0;
}

bool Frame::all(uint32_t c, int x0, int y0, int x1, int y1) const {
    // The area is that of the rectangle as asked for, before cutting, whereas count sees only what
    // lies inside the picture. A rectangle reaching past an edge therefore fails: 11 columns asked
    // of a picture 10 wide can match 10 per row at most. An empty rectangle fails through area >
    // 0.
    const long long area = (static_cast<long long>(x1) - x0 + 1) * (y1 - y0 + 1);
    return area > 0 && count(c, x0, y0, x1, y1) == area;
}

bool showsText(const Frame& f, const std::string& text, int left, int top, uint32_t ink) {
    for (size_t k = 0; k < text.size(); ++k) {
        // Through unsigned char, bytes above 127 stay positive instead of turning into negative
        // codes where char is signed.
        const int c = static_cast<unsigned char>(text[k]);
        const int glyph = c >= font::kFirstChar && c <= font::kLastChar ? c - font::kFirstChar
                                                                        : font::kPlaceholder;
        const int x0 = left + static_cast<int>(k) * font::kGlyphWidth;
        for (int r = 0; r < font::kGlyphHeight; ++r)
            for (int col = 0; col < font::kGlyphWidth; ++col) {
                // The top bit of a glyph row is its leftmost pixel.
                const bool inked = font::kGlyphs[glyph][r] & (0x80u >> col);
                const uint32_t p = f.at(x0 + col, top + r);
                // The outside test is needed for blank glyph pixels: kOutside differs from the
                // ink, so text cut off at an edge would otherwise pass there.
                if (p == Frame::kOutside || (p == ink) != inked) return false;
            }
    }
    return true;
}

// Tries each x in turn, so the first hit is the leftmost; a negative fromX starts at 0.
int findText(const Frame& f, const std::string& text, int top, uint32_t ink, int fromX) {
    for (int x = std::max(fromX, 0); x < f.width; ++x)
        if (showsText(f, text, x, top, ink)) return x;
    return -1;
}

Frame captureAsItIs(int page) {
    Frame f;
    // The page number and the open window are checked before surface::page is touched; a failed
    // check gives an empty Frame.
    if (page < 0 || page >= surface::kPages || getwindowwidth() <= 0) return f;
    const surface::Page& p = surface::page(page);
    f.width = p.width;
    f.height = p.height;
    f.px.assign(p.pixels.begin(), p.pixels.end());
    return f;
}

Frame capture(int page) {
    // Tested here as well as in captureAsItIs, because the pixel read below comes before that
    // call.
    if (page < 0 || page >= surface::kPages || getwindowwidth() <= 0) return Frame{};
    // Read as a saved picture reads it: one read through the surface brings the page up to
    // date; the rest is copied as it then stands.
    headless::pixel(page, 0, 0);
    return captureAsItIs(page);
}

FrameDifference compare(const Frame& want, const Frame& got) {
    FrameDifference d;
    if (want.width != got.width || want.height != got.height) {
        d.sizesDiffer = true;
        return d;
    }
    // The box starts inside out, with x0 and y0 at the size and x1 and y1 at -1, so the first
    // differing pixel sets all four sides. With no difference it stays that way, so ask none()
    // before using it.
    d.x0 = want.width;
    d.y0 = want.height;
    for (size_t k = 0; k < want.px.size(); ++k) {
        if (want.px[k] == got.px[k]) continue;
        // Row-major index back to a position: with width 10, k = 23 is x = 3, y = 2.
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
    // std::hex comes after the coordinates, so only the two pixel values print in hexadecimal,
    // without leading zeros: pure blue reads ff.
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
            // Here p still holds want's pixel. Where got is smaller, at gives kOutside, which no
            // page pixel equals, so that area turns magenta.
            p = got.at(x, y) == p ? pale(p) : kMagenta;
        }
    return d;
}

bool writePng(const Frame& frame, const std::string& path) {
    if (frame.empty()) return false;
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent to create. An error here is dropped, since the write that
    // follows reports the failure.
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    return surface::writePng(path, frame.px.data(), frame.width, frame.height);
}

bool readPng(const std::string& path, Frame& frame) {
    // Decoded into a local first, so the caller's frame is left untouched when reading fails.
    Frame f;
    if (!surface::readPng(path, f.px, f.width, f.height)) return false;
    frame = std::move(f);
    return true;
}

}  // namespace support
