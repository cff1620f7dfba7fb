// A request evaluates the function up to two million times: no evaluation may allocate, through
// valf or through a compiled program.
#include <gtest/gtest.h>

#include <vector>

#include "allocation_counter.h"
#include "evaluator.h"
#include "function_text.h"

namespace {

TEST(EvaluatorAllocation, NoEvaluationAllocates) {
    const char* texts[] = {
        "7", "x^2*x+1",           "sin(x)*cos(x)+exp(x)^2-sqrt(1+x*x)", "sin(x", "x+2x",
        "",  "cosec(tanh(x)^3)/x"};
    // The counter itself works.
    support::startCountingAllocations();
    int* volatile probe = new int(1);
    delete probe;
    ASSERT_EQ(support::stopCountingAllocations(), 1);

    double sum = 0;
    support::startCountingAllocations();
    for (const char* text : texts) {
        support::setFunctionText(text);
        for (double x = -3; x <= 3; x += 0.25) {
            const double v = valf(x);
            sum += checkvalue(v, valfFailed());
        }
    }
    EXPECT_EQ(support::stopCountingAllocations(), 0);
    EXPECT_GT(sum, 0);  // the unreadable texts were classified

    // A compiled program evaluates blocks without allocating; only making it allocates.
    std::vector<double> x(1000), y(1000);
    for (std::size_t k = 0; k < x.size(); ++k) x[k] = -3 + 0.006 * static_cast<double>(k);
    int evaluating = 0;
    for (const char* text : texts) {
        support::setFunctionText(text);
        const FunctionProgram program;
        support::startCountingAllocations();
        program.values(x.data(), y.data(), x.size());
        sum += program.value(0.5);
        evaluating += support::stopCountingAllocations();
    }
    EXPECT_EQ(evaluating, 0);
}

}  // namespace
