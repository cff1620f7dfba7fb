// The window's picture of the whole page at several window sizes, against the baseline of a
// window at the page's size: one plain copy of the page. Each figure is the time of one
// whole-window picture (after an expose or a resize; a repaint draws only changed tiles).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "window/window_fit.h"

namespace {

constexpr int kW = 1200, kH = 600;

std::vector<uint32_t> somePage() {
    std::vector<uint32_t> page(static_cast<size_t>(kW) * kH, 0xffffff);
    for (size_t k = 0; k < page.size(); k += 7) page[k] = static_cast<uint32_t>(k * 2654435761u);
    return page;
}

template <class F>
double secondsPer(F&& f, int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < count; ++k) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / count;
}

// Argument: the window's width; its height is half of it.
void BM_WholePicture(benchmark::State& state) {
    const std::vector<uint32_t> page = somePage();
    const surface::WindowFit fit(kW, kH, int(state.range(0)), int(state.range(0) / 2));
    surface::Resampler resampler;
    resampler.configure(fit);
    const surface::Rect& p = fit.picture();
    std::vector<uint32_t> out(static_cast<size_t>(p.w) * p.h);
    std::vector<uint32_t> copy(page.size());
    const auto draw = [&] {
        resampler.resample(page.data(), kW, p, out.data(), p.w);
        benchmark::DoNotOptimize(out.data());
    };
    const auto plainCopy = [&] {
        std::copy(page.begin(), page.end(), copy.begin());
        benchmark::DoNotOptimize(copy.data());
    };
    for (auto _ : state) draw();
    state.counters["this_over_page_copy"] = secondsPer(draw, 20) / secondsPer(plainCopy, 200);
    state.counters["window_pixels"] = double(p.w) * p.h;
}
BENCHMARK(BM_WholePicture)->Arg(1200)->Arg(1800)->Arg(2400)->Arg(3000)->Arg(3600);

}  // namespace
