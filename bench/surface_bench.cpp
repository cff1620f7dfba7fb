// Surface figures: the canvas's repaint (page 2 -> page 1, a small sprite, page 1 -> page 0
// through one reused buffer) on the fast tile path against full copies, and a line whose
// ends lie far off the page against one that just spans it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "backends/headless.h"
#include "graphics.h"

namespace {

constexpr int kW = 1200, kH = 600;

void openWindow() {
    headless::reset();
    initwindow(kW, kH, "bench");
    for (int p : {2, 1, 0}) {
        setactivepage(p);
        setbkcolor(COLOR(255, 255, 255));
        cleardevice();
    }
    setcolor(COLOR(255, 0, 0));
    setlinestyle(SOLID_LINE, 1, 2);
}

void repaint(std::vector<unsigned char>& buf, int step) {
    setactivepage(2);
    getimage(0, 0, kW, kH, buf.data());
    setactivepage(1);
    putimage(0, 0, buf.data(), COPY_PUT);
    line(100 + step % 1000, 300, 110 + step % 1000, 305);  // one curve segment
    getimage(0, 0, kW, kH, buf.data());
    setactivepage(0);
    putimage(0, 0, buf.data(), COPY_PUT);
}

double secondsPerRepaint(bool fast, int count) {
    setfastpagecopy(fast);
    std::vector<unsigned char> buf(imagesize(0, 0, kW, kH));
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < count; ++k) repaint(buf, k);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / count;
}

void BM_Repaint(benchmark::State& state) {
    const bool fast = state.range(0) != 0;
    openWindow();
    const double fullBaseline = secondsPerRepaint(false, 20);
    setfastpagecopy(fast);
    std::vector<unsigned char> buf(imagesize(0, 0, kW, kH));
    int step = 0;
    for (auto _ : state) repaint(buf, step++);
    const double mine = secondsPerRepaint(fast, 200);
    state.counters["full_copy_over_this"] = fullBaseline / mine;
    setfastpagecopy(true);
    headless::reset();
}
BENCHMARK(BM_Repaint)->Arg(1)->Arg(0)->ArgName("fast");

void BM_LineFarOffPage(benchmark::State& state) {
    openWindow();
    setactivepage(1);
    const int reach = static_cast<int>(state.range(0));
    for (auto _ : state) line(-reach, 5, reach, 7);
    headless::reset();
}
BENCHMARK(BM_LineFarOffPage)->Arg(kW / 2)->Arg(30000)->Arg(2000000000);

}  // namespace
