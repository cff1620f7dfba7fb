// Whole pages of the headless surface as values: captured, compared pixel for pixel, written
// to and read from PNG files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace support {

// A picture: width x height pixels 0x00RRGGBB, row-major. Rectangles are given by their
// corners, both included, and are cut to the picture.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> px;

    // Read outside the picture: a value no page pixel has (those are 0x00RRGGBB).
    static constexpr uint32_t kOutside = 0xFF000000;

    bool empty() const { return px.empty(); }
    uint32_t at(int x, int y) const;
    // Whether some pixel, or every pixel, of the rectangle is c; how many are.
    bool any(uint32_t c, int x0, int y0, int x1, int y1) const;
    bool all(uint32_t c, int x0, int y0, int x1, int y1) const;
    int count(uint32_t c, int x0, int y0, int x1, int y1) const;
    // The rectangle as a picture of its own.
    Frame region(int x0, int y0, int x1, int y1) const;
    // Positions (x, y) of the pixels that are not the background colour.
    std::set<std::pair<int, int>> inked(uint32_t background) const;

    bool operator==(const Frame& o) const {
        return width == o.width && height == o.height && px == o.px;
    }
    bool operator!=(const Frame& o) const { return !(*this == o); }
};

// A failed expectation on frames prints their size, not their bytes.
void PrintTo(const Frame& f, std::ostream* os);

// Whether text, in the surface's font, stands whole in colour ink with the top-left corner of
// its box at (left, top): every pixel of its glyphs is ink and no other pixel of the box is,
// so nothing hides it or is drawn across it.
bool showsText(const Frame& f, const std::string& text, int left, int top, uint32_t ink);
// The leftmost x from fromX on at which showsText holds; -1 where it holds nowhere in the row.
int findText(const Frame& f, const std::string& text, int top, uint32_t ink, int fromX = 0);

// Page `page` of the surface as a saved picture of it reads it (headless::pixel, savePng); the
// shown page by default. Empty before initwindow.
Frame capture(int page = 0);
// The page as it stands, a frame the canvas owes not yet composed. Empty before initwindow.
Frame captureAsItIs(int page = 0);

// Where two pictures differ.
struct FrameDifference {
    bool sizesDiffer = false;
    size_t count = 0;                      // pixels that differ (none counted when sizes differ)
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // the box around them
    int firstX = 0, firstY = 0;            // the first in row order, and its two values
    uint32_t want = 0, got = 0;

    bool none() const { return !sizesDiffer && count == 0; }
    // Empty when the pictures are equal; otherwise one line such as "12 pixels differ within
    // (3, 4)-(10, 9); first at (3, 4): golden ff0000, actual ffffff", with the two names given.
    std::string describe(const std::string& wantName = "want",
                         const std::string& gotName = "got") const;
};
FrameDifference compare(const Frame& want, const Frame& got);

// A picture of where got differs from want, of want's size: a pale copy of want with every
// differing pixel in magenta. Pixels outside one of the two count as differing.
Frame differencePicture(const Frame& want, const Frame& got);

// Writes the picture as the program writes its frames; the directory is made if missing.
// False when it cannot be written.
bool writePng(const Frame& frame, const std::string& path);
// Reads a PNG of any colour type; false when the file is missing or no PNG.
bool readPng(const std::string& path, Frame& frame);

}  // namespace support
