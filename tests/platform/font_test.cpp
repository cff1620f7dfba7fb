// Text on the surface: metrics, glyph placement, the box for unprintable bytes, clipping.
#include <climits>
#include <string>

#include "surface/font_data.h"
#include "surface_fixture.h"

namespace {

// Expects the glyph rows of `code` (or the placeholder) at (x, y) on page 0, only there.
void expectGlyph(int x, int y, const uint8_t* rows) {
    for (int r = 0; r < font::kGlyphHeight; ++r)
        for (int c = 0; c < font::kGlyphWidth; ++c) {
            const bool on = rows[r] & (0x80 >> c);
            EXPECT_EQ(headless::pixel(0, x + c, y + r), on ? 0xFFFFFFu : 0u)
                << "row " << r << " col " << c;
        }
}

const uint8_t* glyph(char c) { return font::kGlyphs[c - font::kFirstChar]; }

}  // namespace

TEST_F(SurfaceTest, TextMetrics) {
    EXPECT_EQ(textwidth("abc"), 24);
    EXPECT_EQ(textwidth(""), 0);
    EXPECT_EQ(textwidth(nullptr), 0);
    EXPECT_EQ(textwidth("\xC3\xA9"), 16);  // bytes, not characters
    EXPECT_EQ(textheight("anything"), 16);
}

TEST_F(SurfaceTest, GlyphsLandAtTheTopLeftAnchor) {
    outtextxy(100, 50, "AB");
    expectGlyph(100, 50, glyph('A'));
    expectGlyph(108, 50, glyph('B'));
    EXPECT_EQ(inked().size(), [] {
        size_t n = 0;
        for (char c : std::string("AB"))
            for (int r = 0; r < font::kGlyphHeight; ++r) n += __builtin_popcount(glyph(c)[r]);
        return n;
    }());
    // The font has ink: 'A' is not blank, and its crossbar sits inside the cell.
    EXPECT_FALSE(inked().empty());
}

TEST_F(SurfaceTest, BytesOutsidePrintableAsciiShowTheBox) {
    const uint8_t* box = font::kGlyphs[font::kPlaceholder];
    for (const char* text : {"\x01", "\x7F", "\xC3", "\xFF", "\x80"}) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(text[0])));
        cleardevice();
        outtextxy(20, 30, text);
        expectGlyph(20, 30, box);
    }
    bool blank = true;
    for (int r = 0; r < font::kGlyphHeight; ++r) blank = blank && box[r] == 0;
    EXPECT_FALSE(blank);
}

TEST_F(SurfaceTest, TextIsClippedAtEveryEdge) {
    outtextxy(-4, -3, "AB");
    outtextxy(kW - 3, kH - 5, "W");
    outtextxy(INT_MIN, INT_MIN, "ABC");
    outtextxy(INT_MAX - 3, 10, "ABC");
    outtextxy(-100000, 60, std::string(20000, 'M').c_str());  // only its tail is visible
    outtextxy(5, 5, nullptr);
    const uint8_t* b = glyph('B');
    for (int r = 3; r < font::kGlyphHeight; ++r)
        for (int c = 0; c < font::kGlyphWidth; ++c)
            EXPECT_EQ(headless::pixel(0, 4 + c, r - 3) != 0, bool(b[r] & (0x80 >> c)));
    const uint8_t* m = glyph('M');
    for (int c = 0; c < font::kGlyphWidth; ++c)  // character 12508 starts at x = 64
        EXPECT_EQ(headless::pixel(0, 64 + c, 60 + 4) != 0, bool(m[4] & (0x80 >> c))) << c;
}
