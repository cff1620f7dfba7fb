// Fuzzes the function reader: any text of up to 60 bytes (bytes after an embedded NUL stand
// for what an earlier, longer text left in fun) is evaluated at several points. Every call
// must return, leave the scan index at 0, leave fun untouched, give the same value twice, and
// its classification must match the value and the failure flag. Every form (valf, and
// FunctionProgram one point at a time and in a block, with and without error bounds) must give
// the value of the reader that walks the text itself (the same bits, or NaN for both) and its
// failure; valf must leave n as the reader's last power term, and the errors of a point and of
// a block must agree bit for bit.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "evaluator.h"
#include "reference_reader.h"
#include "scan_state.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Any NaN stands for any other: nothing shows a payload.
bool sameValue(double a, double b) { return sameBits(a, b) || (std::isnan(a) && std::isnan(b)); }

double fromBits(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > sizeof fun) return 0;
    // Leftovers of a longer text after the terminator; a text of 60 bytes has none, and no
    // terminator either.
    for (size_t k = 0; k < sizeof fun; ++k) fun[k] = "1+x^"[k % 4];
    std::memcpy(fun, data, size);
    if (size < sizeof fun) fun[size] = '\0';
    char before[sizeof fun];
    std::memcpy(before, fun, sizeof fun);

    const double points[] = {0.0,
                             -0.0,
                             -1.0,
                             0.5,
                             3.0,
                             -10.0,
                             1e300,
                             -1e300,
                             1e-310,
                             std::numeric_limits<double>::quiet_NaN(),
                             fromBits(0xfff8000000000123ull),
                             fromBits(0x7ff0000000000001ull),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    const FunctionProgram program;
    double blockValues[std::size(points)];
    program.values(points, blockValues, std::size(points));
    double boundedValues[std::size(points)], blockErrors[std::size(points)];
    program.values(points, boundedValues, blockErrors, std::size(points));
    for (std::size_t k = 0; k < std::size(points); ++k) {
        const double point = points[k];
        const support::Reading truth = support::referenceReading(fun, point);
        double x = point;
        n = -12345;
        const double v = valf(x);
        const bool failed = valfFailed();
        require(sameValue(v, truth.value));
        require(failed == truth.failed);
        require(i == 0);
        require(n == (truth.setsN ? truth.n : -12345));
        require(sameBits(x, point));
        require(std::memcmp(before, fun, sizeof fun) == 0);
        double again = point;
        require(sameBits(valf(again), v));
        require(valfFailed() == failed);
        require(i == 0);
        // A failure gives the sentinel; -1000 without one is a value like any other.
        require(!failed || v == kSentinel);
        require(program.failed() == failed);
        require(sameValue(program.value(point), v));
        require(sameValue(blockValues[k], v));
        // The bounded forms: the same values, and errors alike between a point and a block,
        // none for a value that is not finite, 0 for the sentinel.
        double error = -1;
        require(sameValue(program.value(point, error), v));
        require(sameValue(boundedValues[k], v));
        require(sameBits(blockErrors[k], error));
        require(error >= 0);
        require(std::isfinite(v) || error == std::numeric_limits<double>::infinity());
        require(!failed || error == 0);
        switch (checkvalue(v, failed)) {
            case 2: require(failed); break;
            case 1: require(!failed && (std::isnan(v) || std::isinf(v))); break;
            case 0: require(!failed && std::isfinite(v)); break;
            default: require(false);
        }
    }
    return 0;
}
