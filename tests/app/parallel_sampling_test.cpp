// The integral, the curve length and the plot's samples computed in blocks on pools of 1 and
// 3 threads: the same bits as the straightforward loop through valf, one sample after the
// other, and the same first failure, with nothing used after it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "curve_length.h"
#include "derivative.h"
#include "evaluator.h"
#include "function_text.h"
#include "integral.h"
#include "plot_samples.h"
#include "worker_pool.h"

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

::testing::AssertionResult sameResult(const Result& actual, const Result& expected) {
    if (actual.failure == expected.failure &&
        (!actual.ok() ||
         (sameBits(actual.value, expected.value) && sameBits(actual.error, expected.error)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "failure " << static_cast<int>(actual.failure) << " value " << actual.value
           << ", expected failure " << static_cast<int>(expected.failure) << " value "
           << expected.value;
}

// The integral and the length the straightforward way: every point evaluated on its own,
// one after the other, added in order.
void oneByOne(double a, double b, Result& area, Result& length) {
    const FunctionProgram f;
    IntegralSum sum(a, b);
    ChordSum chords(a, b);
    for (long long k = 0; k < EvenPoints::kCount; ++k) {
        double error = 0;
        const double v = f.value(sum.point(k), error);
        const Failure failure = classify(v, f.failed(), Failure::domain);
        if (failure != Failure::none) {
            area = length = {0, failure};
            return;
        }
        sum.add(v, error);
        chords.add(v, error);
    }
    area = sum.result();
    length = chords.result();
}

// Texts whose blocks fuse sin and cos; a last sample held at b; failures at the first sample,
// in the middle, and of the text itself.
TEST(ParallelSampling, SumsAreTheSameBitsOnAnyNumberOfThreads) {
    const struct {
        const char* text;
        double a, b;
        int threads;
    } cases[] = {
        {"sin(x)*cos(x)", -7, 5, 1}, {"sin(x)*cos(x)", -7, 5, 3}, {"sqrt(1-x)", -122, 1, 3},
        {"log(x)", -1, 1, 3},        {"sqrt(2-x)", 0, 4, 3},      {"2x", 0, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " over [" + std::to_string(c.a) + ", " +
                     std::to_string(c.b) + "], " + std::to_string(c.threads) + " threads");
        support::setFunctionText(c.text);
        Result area, length;
        oneByOne(c.a, c.b, area, length);
        WorkerPool pool(c.threads);
        EXPECT_TRUE(sameResult(integral(TypedFunction(), c.a, c.b, pool), area));
        EXPECT_TRUE(sameResult(curveLength(TypedFunction(), c.a, c.b, pool), length));
    }
}

// The plot's samples one after the other, up to the first that cannot be plotted.
std::vector<double> samplesOneByOne(const PlotSamples& p, Failure& failure) {
    std::vector<double> values;
    failure = Failure::none;
    for (int k = 0; k < p.count && failure == Failure::none; ++k) {
        double x = p.X(k);
        Result y;
        if (p.mode == PlotMode::derivative) {
            y = derivativeAt(TypedFunction(), x);
        } else {
            const double v = valf(x);
            y = {v, classify(v, valfFailed(), Failure::domain)};
        }
        failure = y.failure;
        if (y.ok()) values.push_back(y.value);
    }
    return values;
}

// Derivatives share the values of steps that land on a neighbouring sample: far from 0 only
// some of those steps are the neighbour's double.
TEST(ParallelSampling, PlotSamplesAreTheSameOnAnyNumberOfThreads) {
    const struct {
        const char* text;
        int a, b;
    } plots[] = {{"x*sin(x)", -3, 3}, {"sqrt(2-x)", 0, 4}, {"2x", 0, 1}, {"sin(x)", 99990, 100000}};
    WorkerPool pools[] = {WorkerPool(1), WorkerPool(3)};
    for (const auto& c : plots) {
        for (PlotMode mode : {PlotMode::function, PlotMode::derivative}) {
            SCOPED_TRACE(std::string(c.text) +
                         (mode == PlotMode::function ? ", function" : ", derivative"));
            support::setFunctionText(c.text);
            PlotSamples p;
            p.a = c.a;
            p.b = c.b;
            p.count = 100 * (c.b - c.a) + 1;
            p.mode = mode;
            Failure expected = Failure::none;
            const std::vector<double> values = samplesOneByOne(p, expected);
            for (WorkerPool& pool : pools) {
                SCOPED_TRACE(std::to_string(pool.threads()) + " threads");
                // The one pass fails as the loop does; the samples before the failure, and
                // nothing after it, are handed over in order.
                PlotSamples all = p;
                ASSERT_EQ(samplePlot(all, pool), expected);
                std::vector<double> got;
                all.evaluate(0, all.count, [&](int k, double y, double) {
                    EXPECT_EQ(k, static_cast<int>(got.size()));
                    got.push_back(y);
                });
                ASSERT_EQ(got.size(), values.size());
                for (std::size_t k = 0; k < values.size(); ++k) {
                    ASSERT_TRUE(sameBits(got[k], values[k])) << "sample " << k;
                }
                if (expected != Failure::none) continue;
                EXPECT_TRUE(sameBits(all.ymax, values[static_cast<std::size_t>(all.maxindex)]));
                EXPECT_TRUE(sameBits(all.ymin, values[static_cast<std::size_t>(all.minindex)]));
            }
        }
    }
}

}  // namespace
