// Menu round trips on the headless surface: "  MENU  ", then GRAPH PLOTTER and GO BACK
// repeated, then GO BACK and EXIT, all through plotgraphMain. The time per round trip must
// not depend on how many came before it.
#include <benchmark/benchmark.h>
#include <time.h>

#include <vector>

#include "backends/headless.h"
#include "canvas.h"
#include "menu.h"
#include "screen_constants.h"

namespace {

using support::kBack;
using support::kExit;
using support::kMenu;
using support::kPlotter;
using support::Press;

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::vector<Press> roundTrips(int count) {
    std::vector<Press> presses{kMenu};
    for (int k = 0; k < count; ++k) {
        presses.push_back(kPlotter);
        presses.push_back(kBack);
    }
    presses.push_back(kBack);
    presses.push_back(kExit);
    return presses;
}

// Argument: the number of round trips in one run of the program.
void BM_MenuRoundTrips(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<Press> presses = roundTrips(count);
    double seconds = 0;
    for (auto _ : state) {
        headless::reset();
        headless::setScriptedPresses(presses);
        const double start = threadSeconds();
        const int status = plotgraphMain();
        seconds += threadSeconds() - start;
        canvas::closeCanvas();
        headless::reset();
        if (status != 0) state.SkipWithError("the run did not end on EXIT");
    }
    const double trips = static_cast<double>(count) * static_cast<double>(state.iterations());
    state.counters["us_per_round_trip"] = 1e6 * seconds / trips;
}
BENCHMARK(BM_MenuRoundTrips)
    ->ArgName("round_trips")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
