// How a window of any size shows a page: the picture keeps the page's proportions, is as
// large as the window allows and sits in its middle; the rest of the window is bars. Each
// window pixel shows the part of the page it covers, so a whole-number factor repeats page
// pixels exactly (sharp) and any other factor blends two neighbours only where a window pixel
// straddles two page pixels.
//
// Used by a window backend on its own thread; nothing here knows a window system.
#pragma once

#include <cstdint>
#include <vector>

namespace surface {

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

class WindowFit {
public:
    WindowFit() = default;
    // A page of pageWidth x pageHeight pixels in a window of windowWidth x windowHeight.
    WindowFit(int pageWidth, int pageHeight, int windowWidth, int windowHeight);

    int pageWidth() const { return pageWidth_; }
    int pageHeight() const { return pageHeight_; }
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }
    // Where the picture lies in the window; empty when the window is too small to show any.
    const Rect& picture() const { return picture_; }
    // The factor when it is a whole number (1 for a window of the page's size), else 0.
    int wholeFactor() const { return den_ > 0 && num_ % den_ == 0 ? int(num_ / den_) : 0; }
    // Window pixels per page pixel, as the fraction num / den.
    int64_t num() const { return num_; }
    int64_t den() const { return den_; }

    // The page pixel shown at window pixel (x, y); false in the bars.
    bool toPage(int x, int y, int& pageX, int& pageY) const;
    // The page pixel shown nearest to window pixel (x, y), wherever that is.
    void toNearestPage(int x, int y, int& pageX, int& pageY) const;
    // The window pixels whose picture a change of the page rectangle r can change.
    Rect toWindow(const Rect& r) const;

private:
    int pageWidth_ = 0;
    int pageHeight_ = 0;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    int64_t num_ = 1;
    int64_t den_ = 1;
    Rect picture_;
};

// Window pixels from page pixels for one WindowFit: each is the average of the page pixels
// under it, weighted by how much of it each covers.
class Resampler {
public:
    void configure(const WindowFit& fit);
    // Writes the window rectangle r (inside the picture, window coordinates) to out, row by
    // row with outPitch pixels per row, from page pixels 0x00RRGGBB with pagePitch per row.
    void resample(const uint32_t* page, int pagePitch, const Rect& r, uint32_t* out, int outPitch);

private:
    // For one axis: the page pixels under each window pixel of the picture and their weights
    // (in 1/256, summing to 256).
    struct Taps {
        std::vector<int> first;  // first page pixel under window pixel d
        std::vector<int> start;  // where its weights begin in weight; one more entry at the end
        std::vector<uint16_t> weight;
        void build(int pagePixels, int windowPixels, int64_t num, int64_t den);
        int count(int d) const { return start[d + 1] - start[d]; }
    };

    void repeat(const uint32_t* page, int pagePitch, int left, int top, const Rect& r,
                uint32_t* out, int outPitch, int k) const;
    void blend(const uint32_t* page, int pagePitch, int left, int top, const Rect& r, uint32_t* out,
               int outPitch);
    void sumAcross(const uint32_t* pageRow, int left, int width, uint16_t* out) const;

    WindowFit fit_;
    Taps x_;
    Taps y_;
    int ringRows_ = 0;            // the most page rows under one window row
    std::vector<uint16_t> ring_;  // sums across page rows, one row per slot
    std::vector<int> ringRow_;    // the page row in each slot, or -1
    std::vector<uint32_t> sums_;  // one window row being summed down the columns
};

}  // namespace surface
