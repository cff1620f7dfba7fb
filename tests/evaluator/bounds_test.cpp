// Error bounds beside the values: FunctionProgram::value(x, error) and values(x, y, error, n),
// preciseValue in Wide and Wider, knownValue.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "evaluator.h"
#include "function_text.h"
#include "precise_value.h"

namespace {

TEST(EvaluatorBounds, FirstLook) {
    support::setFunctionText("sinh(x)-x");
    const FunctionProgram f;
    double e = 0;
    const double v = f.value(1e-8, e);
    const Bounded<Wide> w = preciseValue<Wide>(f, 1e-8);
    const Known k = knownValue(f, 1e-8);
    std::printf("%.17g %.3g | %s %s | %.17g %.3g\n", v, e, w.value.str(20).c_str(),
                w.error.str(5).c_str(), k.value, k.error);
}

}  // namespace
