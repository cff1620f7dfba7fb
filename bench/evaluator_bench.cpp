// The evaluator per call on a table of texts, and a 1,000,001-sample Riemann sum: valf (the
// compiled program, one point a call) and muparser (parse once, then evaluate), measured in the
// same run. Counter "x_muparser" is valf's time divided by muparser's.
//
// Block evaluation (FunctionProgram::values over runs of 4096 points) against a compiled C++
// lambda of the same function over the same points, and against valf point by point:
// "x_lambda" is the block form's time per point divided by the lambda's; "x_block" is the time
// of the block form with error bounds (values(x, y, error, n)) divided by that without.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "evaluator.h"
#include "function_text.h"

#ifdef PLOTGRAPH_HAVE_MUPARSER
#include <muParser.h>
#endif

namespace {

// CPU time of this thread: the machine may be busy with other work, and both evaluators must be
// measured alike.
double cpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

struct Text {
    const char* name;
    const char* ours;
    // The same function for a reader with the usual precedence.
    const char* usual;
};

const Text kTexts[] = {
    {"constant", "7", "7"},
    {"x", "x", "x"},
    {"x^2", "x^2", "x^2"},
    {"sin*cos", "sin(x)*cos(x)", "sin(x)*cos(x)"},
    {"sqrt", "sqrt(1+x*x)", "sqrt(1+x*x)"},
    {"59 characters", "sin(x)*cos(x)+exp(x)^2-sqrt(1+x*x)/cosh(x)^3*atan(x)+x^2+1",
     "sin(x)*(cos(x)+(exp(x)^2-(sqrt(1+x*x)/(cosh(x)^3*(atan(x)+(x^2+1))))))"},
};

double nsSince(double start, double count) { return (cpuNs() - start) / count; }

#ifdef PLOTGRAPH_HAVE_MUPARSER
// A parsed muparser expression of x.
class Baseline {
public:
    explicit Baseline(const char* text) {
        parser_.DefineVar("x", &x_);
        parser_.SetExpr(text);
    }
    double at(double x) {
        x_ = x;
        return parser_.Eval();
    }

private:
    mu::Parser parser_;
    double x_ = 0;
};

// Whether both readers agree on the text, so the comparison is between equals.
bool sameFunction(Baseline& baseline, const Text& t) {
    support::setFunctionText(t.ours);
    for (double x : {-0.7, 0.5, 2.0}) {
        const double ours = valf(x);
        const double theirs = baseline.at(x);
        if (std::fabs(ours - theirs) > 1e-12 * std::fmax(1.0, std::fabs(theirs))) return false;
    }
    return true;
}
#endif

// Per-call time of f over as many calls as the benchmark loop made.
template <typename F>
double nsPerCall(benchmark::IterationCount count, double x, F f) {
    const double start = cpuNs();
    for (benchmark::IterationCount k = 0; k < count; ++k) {
        benchmark::DoNotOptimize(f(x));
        benchmark::ClobberMemory();
    }
    return nsSince(start, static_cast<double>(count));
}

void BM_Valf(benchmark::State& state, const Text& t) {
#ifdef PLOTGRAPH_HAVE_MUPARSER
    Baseline baseline(t.usual);
    if (!sameFunction(baseline, t)) {
        state.SkipWithError("the two readers disagree on the text");
        return;
    }
#endif
    support::setFunctionText(t.ours);
    double x = 0.5;
    const double start = cpuNs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(valf(x));
        benchmark::ClobberMemory();
    }
    const benchmark::IterationCount count = state.iterations();
    const double ours = nsSince(start, static_cast<double>(count));
    state.counters["valf_ns"] = ours;
#ifdef PLOTGRAPH_HAVE_MUPARSER
    const double theirs = nsPerCall(count, x, [&](double& p) { return baseline.at(p); });
    state.counters["muparser_ns"] = theirs;
    state.counters["x_muparser"] = ours / theirs;
#endif
}

// Midpoint sum of f over [0, 10] with 1,000,001 samples.
constexpr int kSamples = 1000001;
constexpr double kFrom = 0;
constexpr double kTo = 10;

template <typename F>
double riemannSum(F f) {
    const double h = (kTo - kFrom) / kSamples;
    double sum = 0;
    for (int k = 0; k < kSamples; ++k) {
        double x = kFrom + (k + 0.5) * h;
        sum += f(x) * h;
    }
    return sum;
}

// Milliseconds per Riemann sum of f, over count sums.
template <typename F>
double msPerSum(benchmark::IterationCount count, F f) {
    const double start = cpuNs();
    for (benchmark::IterationCount k = 0; k < count; ++k) {
        benchmark::DoNotOptimize(riemannSum(f));
    }
    return nsSince(start, static_cast<double>(count)) / 1e6;
}

void BM_RiemannSum(benchmark::State& state) {
    support::setFunctionText("sin(x)*cos(x)");
    double sum = 0;
    const double start = cpuNs();
    for (auto _ : state) {
        sum = riemannSum([](double& x) { return valf(x); });
        benchmark::DoNotOptimize(sum);
    }
    const benchmark::IterationCount count = state.iterations();
    const double ours = nsSince(start, static_cast<double>(count)) / 1e6;
    state.counters["valf_ms"] = ours;
    // sin x cos x = sin(2x) / 2 integrates to (1 - cos 20) / 4.
    state.counters["error"] = std::fabs(sum - (1 - std::cos(20.0)) / 4);
#ifdef PLOTGRAPH_HAVE_MUPARSER
    Baseline baseline("sin(x)*cos(x)");
    const double theirs = msPerSum(count, [&](double& x) { return baseline.at(x); });
    state.counters["muparser_ms"] = theirs;
    state.counters["x_muparser"] = ours / theirs;
#endif
}

constexpr std::size_t kRun = 4096;
// Runs per timing, so that reading the clock costs next to nothing.
constexpr int kRepeats = 8;

// The points of one run: [0, 10), as a plot or an integral samples them.
std::vector<double> runPoints() {
    std::vector<double> x(kRun);
    for (std::size_t k = 0; k < kRun; ++k) x[k] = 10.0 * static_cast<double>(k) / kRun;
    return x;
}

// The lambda over a run, kept out of line so that it is compiled once, as a loop of its own.
template <typename F>
[[gnu::noinline]] void lambdaRun(F f, const double* x, double* y, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) y[k] = f(x[k]);
}

template <typename F>
void BM_Block(benchmark::State& state, const char* text, F lambda) {
    support::setFunctionText(text);
    const FunctionProgram program;
    const std::vector<double> x = runPoints();
    std::vector<double> y(kRun), z(kRun);
    program.values(x.data(), y.data(), kRun);
    lambdaRun(lambda, x.data(), z.data(), kRun);
    for (std::size_t k = 0; k < kRun; ++k) {
        if (std::fabs(y[k] - z[k]) > 1e-12 * std::fmax(1.0, std::fabs(z[k]))) {
            state.SkipWithError("the text and the lambda disagree");
            return;
        }
    }
    // The four alternate, run by run, so that a machine busy with other work slows all alike.
    std::vector<double> errors(kRun);
    double ours = 0, compiled = 0, one = 0, bounded = 0;
    for (auto _ : state) {
        double now = cpuNs();
        for (int r = 0; r < kRepeats; ++r) {
            program.values(x.data(), y.data(), errors.data(), kRun);
            benchmark::DoNotOptimize(y.data());
            benchmark::DoNotOptimize(errors.data());
            benchmark::ClobberMemory();
        }
        bounded += cpuNs() - now;
        now = cpuNs();
        for (int r = 0; r < kRepeats; ++r) {
            program.values(x.data(), y.data(), kRun);
            benchmark::DoNotOptimize(y.data());
            benchmark::ClobberMemory();
        }
        ours += cpuNs() - now;
        now = cpuNs();
        for (int r = 0; r < kRepeats; ++r) {
            lambdaRun(lambda, x.data(), z.data(), kRun);
            benchmark::DoNotOptimize(z.data());
            benchmark::ClobberMemory();
        }
        compiled += cpuNs() - now;
        now = cpuNs();
        for (std::size_t j = 0; j < kRun; ++j) {
            double p = x[j];
            z[j] = valf(p);
        }
        benchmark::DoNotOptimize(z.data());
        benchmark::ClobberMemory();
        one += (cpuNs() - now) * kRepeats;
    }
    const double points = static_cast<double>(state.iterations()) * kRun * kRepeats;
    ours /= points;
    compiled /= points;
    one /= points;
    bounded /= points;
    state.counters["block_ns"] = ours;
    state.counters["bounded_ns"] = bounded;
    state.counters["x_block"] = bounded / ours;
    state.counters["lambda_ns"] = compiled;
    state.counters["valf_ns"] = one;
    state.counters["x_lambda"] = ours / compiled;
    state.counters["x_valf"] = ours / one;
}

// Each text beside a compiled lambda of the same function (the text's grouping from the
// right).
const bool kRegistered = [] {
    const auto block = [](const char* name, const char* text, auto lambda) {
        benchmark::RegisterBenchmark((std::string("block/") + name).c_str(),
                                     BM_Block<decltype(lambda)>, text, lambda);
    };
    block("sin*cos", "sin(x)*cos(x)", [](double x) { return std::sin(x) * std::cos(x); });
    block("x*x+x", "x*x+x", [](double x) { return x * (x + x); });
    block("x^2", "x^2", [](double x) { return x * x; });
    block("sqrt", "sqrt(1+x*x)", [](double x) { return std::sqrt(1 + x * x); });
    block("59 characters", "sin(x)*cos(x)+exp(x)^2-sqrt(1+x*x)/cosh(x)^3*atan(x)+x^2+1",
          [](double x) {
              const double e = std::exp(x), c = std::cosh(x);
              return std::sin(x) *
                     (std::cos(x) + (e * e - (std::sqrt(1 + x * x) /
                                              (c * c * c * (std::atan(x) + (x * x + 1))))));
          });
    for (const Text& t : kTexts) {
        benchmark::RegisterBenchmark((std::string("valf/") + t.name).c_str(), BM_Valf, t);
    }
    benchmark::RegisterBenchmark("valf/riemann_sum_1000001", BM_RiemannSum)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
