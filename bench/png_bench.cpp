// Frame files: a plot's frame and the tools screen encoded as the program saves them,
// against zlib's fastest level on the same pixels as plain 24-bit rows (the least work any
// 24-bit PNG writer does), with the sizes of both.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <vector>

#include "app_runner.h"
#include "files/png_writer.h"

namespace {

using namespace support;

// Seconds per call of f over a few calls; size is what the last call returned.
template <typename F>
double secondsPer(F f, size_t& size) {
    constexpr int kCalls = 10;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kCalls; ++k) size = f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kCalls;
}

size_t plainRgbDeflated(const Frame& f) {
    std::vector<uint8_t> rows;
    rows.reserve(f.px.size() * 3 + f.height);
    for (int y = 0; y < f.height; ++y) {
        rows.push_back(0);
        for (int x = 0; x < f.width; ++x) {
            const uint32_t c = f.at(x, y);
            rows.insert(rows.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    }
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, rows.data(), static_cast<uLong>(rows.size()), 1);
    return size;
}

void BM_EncodeFrame(benchmark::State& state, std::vector<Press> presses, const char* input) {
    Frame f;
    {
        App app;
        const Outcome o = app.run(presses, input);
        f = o.pauses.empty() ? o.lastWait : o.pauses.front().shown;  // a plot: its pause
    }
    size_t baselineBytes = 0, bytes = 0;
    const double baseline = secondsPer([&] { return plainRgbDeflated(f); }, baselineBytes);
    auto encode = [&] { return surface::encodePng(f.px.data(), f.width, f.height).size(); };
    for (auto _ : state) benchmark::DoNotOptimize(bytes = encode());
    const double mine = secondsPer(encode, bytes);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["rgb_fastest_bytes"] = static_cast<double>(baselineBytes);
    state.counters["rgb_fastest_over_this"] = baseline / mine;
}

BENCHMARK_CAPTURE(BM_EncodeFrame, plot_sine,
                  std::vector<Press>{kMenu, kPlotter, kPlotFunction, kOk}, "sin(x)\n-10\n10\n")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EncodeFrame, tools_screen, std::vector<Press>{kMenu}, "")
    ->Unit(benchmark::kMillisecond);

}  // namespace
