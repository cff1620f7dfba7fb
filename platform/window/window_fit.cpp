// Fitting the page into the window and resampling it. The factor is kept as an exact
// fraction num / den in lowest terms, so where a window pixel lies on the page and how much of
// each page pixel it covers are whole-number arithmetic, the same at every size with no drift.
// The weights of each axis are worked out once per window size; a repaint then only sums.
#include "window_fit.h"

#include <algorithm>
#include <numeric>

namespace surface {

WindowFit::WindowFit(int pageWidth, int pageHeight, int windowWidth, int windowHeight)
    : pageWidth_(pageWidth),
      pageHeight_(pageHeight),
      windowWidth_(windowWidth),
      windowHeight_(windowHeight) {
    if (pageWidth <= 0 || pageHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        num_ = 0;
        return;
    }
    // The side that runs out first sets the factor.
    if (int64_t(windowWidth) * pageHeight <= int64_t(windowHeight) * pageWidth) {
        num_ = windowWidth;
        den_ = pageWidth;
    } else {
        num_ = windowHeight;
        den_ = pageHeight;
    }
    const int64_t common = std::gcd(num_, den_);
    num_ /= common;
    den_ /= common;
    picture_.w = int(pageWidth * num_ / den_);
    picture_.h = int(pageHeight * num_ / den_);
    picture_.x = (windowWidth - picture_.w) / 2;
    picture_.y = (windowHeight - picture_.h) / 2;
}

bool WindowFit::toPage(int x, int y, int& pageX, int& pageY) const {
    const int dx = x - picture_.x;
    const int dy = y - picture_.y;
    if (dx < 0 || dy < 0 || dx >= picture_.w || dy >= picture_.h) {
        return false;
    }
    // The page pixel under the window pixel's centre.
    pageX = std::min(int((2 * dx + 1) * den_ / (2 * num_)), pageWidth_ - 1);
    pageY = std::min(int((2 * dy + 1) * den_ / (2 * num_)), pageHeight_ - 1);
    return true;
}

void WindowFit::toNearestPage(int x, int y, int& pageX, int& pageY) const {
    if (picture_.w <= 0 || picture_.h <= 0) {
        pageX = 0;
        pageY = 0;
        return;
    }
    toPage(std::clamp(x, picture_.x, picture_.x + picture_.w - 1),
           std::clamp(y, picture_.y, picture_.y + picture_.h - 1), pageX, pageY);
}

Rect WindowFit::toWindow(const Rect& r) const {
    if (num_ == 0) {
        return Rect{};
    }
    // Window pixel d covers page pixels [d * den / num, (d + 1) * den / num).
    const auto first = [this](int from) { return int(from * num_ / den_); };
    const auto end = [this](int to, int limit) {
        return int(std::min<int64_t>(limit, (to * num_ + den_ - 1) / den_));
    };
    const int x0 = first(std::max(r.x, 0));
    const int y0 = first(std::max(r.y, 0));
    const int x1 = end(std::min(r.x + r.w, pageWidth_), picture_.w);
    const int y1 = end(std::min(r.y + r.h, pageHeight_), picture_.h);
    if (x1 <= x0 || y1 <= y0) {
        return Rect{};
    }
    return Rect{picture_.x + x0, picture_.y + y0, x1 - x0, y1 - y0};
}

void Resampler::Taps::build(int pagePixels, int windowPixels, int64_t num, int64_t den) {
    first.assign(windowPixels, 0);
    start.assign(windowPixels + 1, 0);
    weight.clear();
    // In units of 1 / num of a page pixel: window pixel d spans [d * den, (d + 1) * den),
    // page pixel s spans [s * num, (s + 1) * num).
    for (int d = 0; d < windowPixels; ++d) {
        const int64_t lo = d * den;
        const int64_t hi = lo + den;
        const int s0 = int(lo / num);
        const int s1 = std::min(int((hi - 1) / num), pagePixels - 1);
        first[d] = s0;
        start[d] = int(weight.size());
        int sum = 0;
        for (int s = s0; s <= s1; ++s) {
            const int64_t overlap = std::min(hi, (s + 1) * num) - std::max(lo, s * num);
            weight.push_back(uint16_t((overlap * 256 + den / 2) / den));
            sum += weight.back();
        }
        // What rounding left over goes to the page pixel that covers most.
        auto largest = std::max_element(weight.begin() + start[d], weight.end());
        *largest = uint16_t(*largest + 256 - sum);
    }
    start[windowPixels] = int(weight.size());
}

void Resampler::configure(const WindowFit& fit) {
    fit_ = fit;
    x_ = Taps{};
    y_ = Taps{};
    ringRows_ = 0;
    if (fit.picture().w <= 0 || fit.picture().h <= 0) {
        return;
    }
    x_.build(fit.pageWidth(), fit.picture().w, fit.num(), fit.den());
    y_.build(fit.pageHeight(), fit.picture().h, fit.num(), fit.den());
    for (int d = 0; d < fit.picture().h; ++d) {
        ringRows_ = std::max(ringRows_, y_.count(d));
    }
}

void Resampler::resample(const uint32_t* page, int pagePitch, const Rect& r, uint32_t* out,
                         int outPitch) {
    if (r.w <= 0 || r.h <= 0) {
        return;
    }
    const int left = r.x - fit_.picture().x;
    const int top = r.y - fit_.picture().y;
    if (const int k = fit_.wholeFactor()) {
        repeat(page, pagePitch, left, top, r, out, outPitch, k);
    } else {
        blend(page, pagePitch, left, top, r, out, outPitch);
    }
}

// Each page pixel k times along a row; each such row k times.
void Resampler::repeat(const uint32_t* page, int pagePitch, int left, int top, const Rect& r,
                       uint32_t* out, int outPitch, int k) const {
    for (int row = 0; row < r.h; ++row) {
        uint32_t* to = out + static_cast<size_t>(row) * outPitch;
        if (row > 0 && (top + row) % k != 0) {
            std::copy(to - outPitch, to - outPitch + r.w, to);
            continue;
        }
        const uint32_t* from = page + static_cast<size_t>((top + row) / k) * pagePitch;
        int x = left / k;
        int phase = left % k;
        for (int col = 0; col < r.w; ++col) {
            to[col] = from[x];
            if (++phase == k) {
                phase = 0;
                ++x;
            }
        }
    }
}

// Weighted sums along each page row under the rectangle (kept in a ring of as many rows as a
// window row spans), then along the columns: the same sums as one pass over both, done once
// per page row instead of once per window row.
void Resampler::blend(const uint32_t* page, int pagePitch, int left, int top, const Rect& r,
                      uint32_t* out, int outPitch) {
    const size_t rowSize = 3 * static_cast<size_t>(r.w);
    ring_.resize(rowSize * ringRows_);
    ringRow_.assign(ringRows_, -1);
    sums_.resize(rowSize);
    for (int row = 0; row < r.h; ++row) {
        const int dy = top + row;
        std::fill(sums_.begin(), sums_.end(), 0);
        for (int j = 0; j < y_.count(dy); ++j) {
            const int pageRow = y_.first[dy] + j;
            const int slot = pageRow % ringRows_;
            uint16_t* across = &ring_[slot * rowSize];
            if (ringRow_[slot] != pageRow) {
                sumAcross(page + static_cast<size_t>(pageRow) * pagePitch, left, r.w, across);
                ringRow_[slot] = pageRow;
            }
            const uint32_t w = y_.weight[y_.start[dy] + j];
            for (size_t c = 0; c < rowSize; ++c) {
                sums_[c] += w * across[c];
            }
        }
        uint32_t* to = out + static_cast<size_t>(row) * outPitch;
        for (int col = 0; col < r.w; ++col) {
            const uint32_t* s = &sums_[3 * static_cast<size_t>(col)];
            to[col] = (((s[0] + 32768) >> 16) << 16) | (((s[1] + 32768) >> 16) << 8) |
                      ((s[2] + 32768) >> 16);
        }
    }
}

// Red, green and blue of window pixels left .. left + width - 1 of the picture from one page
// row, each a sum of weight x channel (at most 256 x 255).
void Resampler::sumAcross(const uint32_t* pageRow, int left, int width, uint16_t* out) const {
    for (int col = 0; col < width; ++col) {
        const int dx = left + col;
        const uint16_t* w = &x_.weight[x_.start[dx]];
        const uint32_t* p = pageRow + x_.first[dx];
        uint32_t red = 0, green = 0, blue = 0;
        for (int i = 0; i < x_.count(dx); ++i) {
            red += w[i] * ((p[i] >> 16) & 0xff);
            green += w[i] * ((p[i] >> 8) & 0xff);
            blue += w[i] * (p[i] & 0xff);
        }
        out[3 * col] = uint16_t(red);
        out[3 * col + 1] = uint16_t(green);
        out[3 * col + 2] = uint16_t(blue);
    }
}

}  // namespace surface
