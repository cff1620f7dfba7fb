// Fuzzes the function reader: any text of up to 59 bytes (bytes after an embedded NUL stand
// for what an earlier, longer text left in fun) is evaluated at several points. Every call
// must return, leave the scan index at 0, leave fun untouched, give the same value twice, and
// its classification must match the value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "evaluator.h"
#include "scan_state.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

bool sameValue(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > sizeof fun - 1) return 0;
    // Leftovers of a longer text after the terminator.
    for (size_t k = 0; k < sizeof fun; ++k) fun[k] = "1+x^"[k % 4];
    std::memcpy(fun, data, size);
    fun[size] = '\0';
    char before[sizeof fun];
    std::memcpy(before, fun, sizeof fun);

    const double points[] = {0.0,    -1.0, 0.5, 3.0, -10.0, 1e300, -1e300,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
    for (double point : points) {
        double x = point;
        const double v = valf(x);
        require(i == 0);
        require(x == point || (std::isnan(x) && std::isnan(point)));
        require(std::memcmp(before, fun, sizeof fun) == 0);
        double again = point;
        require(sameValue(valf(again), v));
        require(i == 0);
        switch (checkvalue(v)) {
            case 2: require(v == kSentinel); break;
            case 1: require(std::isnan(v) || std::isinf(v)); break;
            case 0: require(std::isfinite(v) && v != kSentinel); break;
            default: require(false);
        }
    }
    return 0;
}
