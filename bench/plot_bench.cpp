// Plot figures on the headless surface: the step the plotter repeats for every curve segment
// (a red line created, coloured, imprinted and destroyed: four repaints among the plot's live
// sprites), and whole plots through Graphplotter, up to the widest interval. Each reports its
// time on the lazily composing repaint and, where it says so, a ratio against a baseline
// measured in the same run: the straightforward repaint that composes every frame in full
// ("reference_over_fast"), or the INTEGRATOR's 1,000,001 samples of the same function
// ("per_sample_over_integral": a plot's cost per sample over the integral's).
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <string>

#include "backends/headless.h"
#include "canvas.h"
#include "console.h"
#include "console_redirect.h"
#include "plot_layout.h"
#include "plotter.h"
#include "screen_constants.h"
#include "tools.h"
#include "widgets.h"

namespace {

using support::kOk;
constexpr int kW = kWindowWidth, kH = kWindowHeight;

// CPU time of this thread: the machine may be busy with other work, and the plot is
// single-threaded.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Segment k of sin(x) over [-10, 10] in screen pixels, as the plotter scales it; it wraps
// after 2,000 segments so that a long run keeps drawing new places.
void segmentStep(const PlotScale& s, int k, Color red) {
    const int i = k % 2000;
    const double x0 = -10 + 0.01 * i, x1 = -10 + 0.01 * (i + 1);
    imprintCurveSegment(s.screenX(x0), s.screenY(std::sin(x0)), s.screenX(x1),
                        s.screenY(std::sin(x1)), red);
}

double secondsPerStep(const PlotScale& s, bool reference, int& k, int count, Color red) {
    canvas::setReferenceRepaint(reference);
    const double start = threadSeconds();
    for (int n = 0; n < count; ++n) segmentStep(s, k++, red);
    return (threadSeconds() - start) / count;
}

// One curve segment among the sprites that live while the plotter draws: the hidden console
// prompt box and the fixed layout of the plot (title box, labels, legend texts).
void BM_PlotSegmentStep(benchmark::State& state) {
    headless::reset();
    canvas::initCanvas("PLOT GRAPH", kW, kH);
    headless::setScriptedPresses({kOk});
    {
        ConsolePromptBox prompt;
        PlotSamples sine;  // the extremes of sin(x) over [-10, 10], for the legend
        sine.xmax = 7.85;
        sine.xmin = -7.85;
        sine.ymax = 1;
        sine.ymin = -1;
        withFixedLayout(sine, [&] {
            const PlotScale s = choosePlotScale(-10, 10, sine.ymin, sine.ymax);
            const Color red = COLOR("red");
            int k = 0;
            const double reference = secondsPerStep(s, true, k, 20, red);
            secondsPerStep(s, false, k, 20, red);  // the fast path settles after the switch
            canvas::setReferenceRepaint(false);
            for (auto _ : state) segmentStep(s, k++, red);
            const double fast = secondsPerStep(s, false, k, 400, red);
            state.counters["reference_over_fast"] = reference / fast;
            state.counters["repaints"] = benchmark::Counter(
                4.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        });
    }
    canvas::closeCanvas();
    headless::reset();
}
BENCHMARK(BM_PlotSegmentStep);

// One whole plot in-process: the OK press, the console lines, sampling, drawing, the pause
// (no real time on the headless clock).
void plotOnce(const std::string& text, int a, int b, bool derivative, bool reference) {
    headless::reset();
    canvas::setReferenceRepaint(reference);
    canvas::initCanvas("PLOT GRAPH", kW, kH);
    resetConsoleInput();
    headless::setScriptedPresses({kOk});
    {
        ConsoleRedirect console(text + "\n" + std::to_string(a) + "\n" + std::to_string(b) + "\n");
        Graphplotter(derivative ? PlotMode::derivative : PlotMode::function);
    }
    canvas::closeCanvas();
    headless::reset();
    canvas::setReferenceRepaint(false);
}

// One whole integral of sin(x) over [0, 1] in-process: the OK press, the console lines and
// 1,000,001 samples of the compiled function.
double integralSeconds() {
    headless::reset();
    canvas::initCanvas("PLOT GRAPH", kW, kH);
    resetConsoleInput();
    headless::setScriptedPresses({kOk});
    double seconds = 0;
    {
        ConsoleRedirect console("sin(x)\n0\n1\n");
        const double start = threadSeconds();
        integrator();
        seconds = threadSeconds() - start;
    }
    canvas::closeCanvas();
    headless::reset();
    return seconds;
}

// Arguments: a, b, derivative (0/1), reference (0/1). A reference run also times three fast
// plots of the same request and reports the ratio; every run reports its time per sample,
// and the widest interval its ratio to the integral's per sample.
void BM_WholePlotSin(benchmark::State& state) {
    const int a = static_cast<int>(state.range(0)), b = static_cast<int>(state.range(1));
    const bool derivative = state.range(2) != 0, reference = state.range(3) != 0;
    const double start = threadSeconds();
    for (auto _ : state) plotOnce("sin(x)", a, b, derivative, reference);
    const double mine = (threadSeconds() - start) / static_cast<double>(state.iterations());
    const double samples = 100.0 * (static_cast<double>(b) - a) + 1;
    state.counters["ns_per_sample"] = 1e9 * mine / samples;
    if (b - a >= 100000) {
        double integral = 0;
        for (int n = 0; n < 3; ++n) integral += integralSeconds() / 3;
        state.counters["per_sample_over_integral"] = (mine / samples) / (integral / 1000001);
    }
    if (reference) {
        constexpr int kFastPlots = 3;
        const double fastStart = threadSeconds();
        for (int n = 0; n < kFastPlots; ++n) plotOnce("sin(x)", a, b, derivative, false);
        const double fast = (threadSeconds() - fastStart) / kFastPlots;
        state.counters["reference_over_fast"] = mine / fast;
    }
}
BENCHMARK(BM_WholePlotSin)
    ->ArgNames({"a", "b", "derivative", "reference"})
    ->Args({-10, 10, 0, 0})
    ->Args({-100, 100, 0, 0})
    ->Args({-10, 10, 1, 0})
    ->Args({-10, 10, 0, 1})
    ->Args({-1000, 1000, 0, 0})
    ->Args({-10000, 10000, 0, 0})
    ->Args({0, 100000, 0, 0})
    ->Args({0, 100000, 1, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
