// Text: the built-in 8 x 16 bitmap font (font_data.h), anchored at the top-left corner.
#include <climits>
#include <cstdint>
#include <cstring>

#include "font_data.h"
#include "graphics.h"
#include "surface_state.h"

namespace {

// Glyph of one byte: printable ASCII has its own, everything else (controls, DEL, bytes
// of 128 and above, whatever the signedness of char) shows the hollow box.
const uint8_t* glyphFor(char c) {
    const int code = static_cast<unsigned char>(c);
    if (code < font::kFirstChar || code > font::kLastChar) return font::kGlyphs[font::kPlaceholder];
    return font::kGlyphs[code - font::kFirstChar];
}

void drawGlyph(surface::PageWrite& w, int64_t x, int64_t y, const uint8_t* rows, uint32_t color) {
    for (int r = 0; r < font::kGlyphHeight; ++r) {
        const unsigned bits = rows[r];
        int c = 0;
        while (c < font::kGlyphWidth) {
            if (!(bits & (0x80u >> c))) {
                ++c;
                continue;
            }
            const int runStart = c;
            while (c < font::kGlyphWidth && (bits & (0x80u >> c))) ++c;
            w.span(y + r, x + runStart, x + c - 1, color);
        }
    }
}

}  // namespace

void outtextxy(int x, int y, const char* text) {
    if (!text) return;
    surface::State& s = surface::state();
    surface::PageWrite w(s.activePage);
    if (int64_t(y) + font::kGlyphHeight <= 0 || y >= w.height()) return;
    const int64_t width = w.width();
    int64_t gx = x;
    for (const char* p = text; *p && gx < width; ++p, gx += font::kGlyphWidth) {
        if (gx + font::kGlyphWidth <= 0) continue;
        drawGlyph(w, gx, y, glyphFor(*p), s.color);
    }
}

int textwidth(const char* text) {
    if (!text) return 0;
    const size_t n = std::strlen(text);
    if (n > size_t(INT_MAX / font::kGlyphWidth)) return INT_MAX;
    return static_cast<int>(n) * font::kGlyphWidth;
}

int textheight(const char* /*text*/) { return font::kGlyphHeight; }
