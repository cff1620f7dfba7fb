// PNG files made with zlib alone, a library packaged for every target, so every build encodes a
// picture into the same bytes.
#include "png_writer.h"

#include <zlib.h>

#include <limits>
#include <new>

#include "output_file.h"

namespace surface {

namespace {

// zlib's default level: a plot's frame (4 bits a pixel) comes to about 6 KB in a few ms.
constexpr int kCompressionLevel = 6;
constexpr int kMaxPaletteSize = 256;
constexpr uint8_t kFilterNone = 0;
constexpr uint8_t kFilterUp = 2;

void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

void putChunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<uint32_t>(crc32_z(0, out.data() + start, out.size() - start)));
}

// The colours of a picture in the order they first appear, each with its palette index, in
// an open-addressed table; it gives up past 256 colours.
class Palette {
public:
    bool add(uint32_t colour) {
        Slot& s = slot(colour);
        if (s.colour == colour) return true;
        if (colours_.size() == kMaxPaletteSize) return false;
        s = {colour, static_cast<uint8_t>(colours_.size())};
        colours_.push_back(colour);
        return true;
    }
    uint8_t index(uint32_t colour) { return slot(colour).index; }
    const std::vector<uint32_t>& colours() const { return colours_; }

private:
    struct Slot {
        uint32_t colour = kEmpty;
        uint8_t index = 0;
    };
    static constexpr uint32_t kEmpty = 0xFFFFFFFF;  // no pixel has its top byte set
    static constexpr std::size_t kSlots = 1024;     // a quarter full at most

    Slot& slot(uint32_t colour) {
        std::size_t k = (colour * 2654435761u) >> 22;
        while (slots_[k].colour != kEmpty && slots_[k].colour != colour) k = (k + 1) % kSlots;
        return slots_[k];
    }

    Slot slots_[kSlots];
    std::vector<uint32_t> colours_;
};

// The rows as PNG filters them: one filter byte, then the row's bytes.
std::vector<uint8_t> paletteRows(const uint32_t* px, int width, int height, Palette& palette,
                                 int depth) {
    const int perByte = 8 / depth;
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + perByte - 1) / perByte;
    std::vector<uint8_t> raw((rowBytes + 1) * height, 0);
    uint32_t last = 0xFFFFFFFF;
    uint8_t lastIndex = 0;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = &raw[(rowBytes + 1) * y];
        *row++ = kFilterNone;  // sub-byte pixels gain little from filters
        for (int x = 0; x < width; ++x) {
            const uint32_t c = px[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF;
            if (c != last) lastIndex = palette.index(last = c);
            row[x / perByte] |= static_cast<uint8_t>(lastIndex << (8 - depth * (x % perByte + 1)));
        }
    }
    return raw;
}

std::vector<uint8_t> rgbRows(const uint32_t* px, int width, int height) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<uint8_t> raw((rowBytes + 1) * height);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = &raw[(rowBytes + 1) * y];
        const uint32_t* p = px + static_cast<std::size_t>(y) * width;
        const uint32_t* above = y > 0 ? p - width : nullptr;
        // Each byte less the one above it: the rows of a screen are mostly alike.
        *row++ = above ? kFilterUp : kFilterNone;
        for (int x = 0; x < width; ++x) {
            const uint32_t a = above ? above[x] : 0;
            row[3 * x] = static_cast<uint8_t>((p[x] >> 16) - (a >> 16));
            row[3 * x + 1] = static_cast<uint8_t>((p[x] >> 8) - (a >> 8));
            row[3 * x + 2] = static_cast<uint8_t>(p[x] - a);
        }
    }
    return raw;
}

std::vector<uint8_t> deflated(const std::vector<uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    const int result =
        compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), kCompressionLevel);
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    if (result != Z_OK) return {};
    out.resize(size);
    return out;
}

}  // namespace

std::vector<uint8_t> encodePng(const uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return {};
    // One zlib call takes the whole picture: keep its size within what uLong holds everywhere.
    if ((static_cast<uint64_t>(width) * 3 + 1) * height > std::numeric_limits<uint32_t>::max())
        return {};
    const std::size_t count = static_cast<std::size_t>(width) * height;
    Palette palette;
    bool indexed = true;
    for (std::size_t k = 0, last = 0; k < count && indexed; ++k) {
        if (k > 0 && pixels[k] == pixels[last]) continue;
        indexed = palette.add(pixels[k] & 0xFFFFFF);
        last = k;
    }
    const std::size_t colours = palette.colours().size();
    const int depth = !indexed ? 8 : colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
    const std::vector<uint8_t> data =
        deflated(indexed ? paletteRows(pixels, width, height, palette, depth)
                         : rgbRows(pixels, width, height));
    if (data.empty()) return {};

    constexpr uint8_t kPaletteType = 3, kRgbType = 2;
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    // depth, colour type, deflate, adaptive filtering, no interlace
    header.insert(header.end(), {uint8_t(depth), indexed ? kPaletteType : kRgbType, 0, 0, 0});
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.reserve(data.size() + 128 + 3 * colours);
    putChunk(png, "IHDR", header);
    if (indexed) {
        std::vector<uint8_t> entries;
        for (uint32_t c : palette.colours())
            entries.insert(entries.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        putChunk(png, "PLTE", entries);
    }
    putChunk(png, "IDAT", data);
    putChunk(png, "IEND", {});
    return png;
}

bool writePng(const std::string& path, const uint32_t* pixels, int width, int height) {
    const std::vector<uint8_t> png = encodePng(pixels, width, height);
    return !png.empty() && writeWholeFile(path, png).empty();
}

}  // namespace surface
