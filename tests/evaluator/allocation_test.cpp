// The evaluator is called up to two million times per request: it must not allocate. This
// program's global operator new counts the allocations made while a flag is set.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "evaluator.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// GCC pairs the free below with the new expressions it inlines from elsewhere and warns; the
// replaced operator new above is malloc, so the pair is right.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

TEST(EvaluatorAllocation, NoEvaluationAllocates) {
    const char* texts[] = {
        "7", "x^2*x+1",           "sin(x)*cos(x)+exp(x)^2-sqrt(1+x*x)", "sin(x", "x+2x",
        "",  "cosec(tanh(x)^3)/x"};
    // The counter itself works.
    counting = true;
    int* volatile probe = new int(1);
    delete probe;
    counting = false;
    ASSERT_EQ(allocations, 1);
    allocations = 0;

    double sum = 0;
    counting = true;
    for (const char* text : texts) {
        std::memset(fun, 0, sizeof fun);
        std::strncpy(fun, text, sizeof fun - 1);
        for (double x = -3; x <= 3; x += 0.25) {
            const double v = valf(x);
            sum += checkvalue(v, valfFailed());
        }
    }
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(sum, 0);  // the unreadable texts were classified

    // A compiled program evaluates blocks without allocating; only making it allocates.
    std::vector<double> x(1000), y(1000);
    for (std::size_t k = 0; k < x.size(); ++k) x[k] = -3 + 0.006 * static_cast<double>(k);
    for (const char* text : texts) {
        std::memset(fun, 0, sizeof fun);
        std::strncpy(fun, text, sizeof fun - 1);
        const FunctionProgram program;
        counting = true;
        program.values(x.data(), y.data(), x.size());
        sum += program.value(0.5);
        counting = false;
    }
    EXPECT_EQ(allocations, 0);
}

}  // namespace
