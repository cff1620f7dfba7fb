// Whether the C library's sincos gives the same bits as its sin and cos, which the evaluator
// relies on where it computes sin(x) and cos(x) in one call. Prints how many inputs were tried
// and how many differ (the first few of them), and ends with status 1 when any does. Built for
// the build machine as sincos_check; for the other targets compile this file alone with their
// compiler (x86_64-w64-mingw32-g++-posix, run under Wine; em++, run under node).
//
//   sincos_check [rounds]      six inputs a round, default 1000000 rounds
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Called through pointers the compiler cannot see through, so that it does not fuse them.
double (*volatile sinOf)(double) = [](double x) { return std::sin(x); };
double (*volatile cosOf)(double) = [](double x) { return std::cos(x); };
void (*volatile sinCosOf)(double, double*, double*) = [](double x, double* s, double* c) {
    sincos(x, s, c);
};

std::uint64_t bitsOf(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

double fromBits(std::uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

long long tried = 0;
long long differ = 0;

void check(double x) {
    double s = 0, c = 0;
    sinCosOf(x, &s, &c);
    const double s1 = sinOf(x), c1 = cosOf(x);
    ++tried;
    if (bitsOf(s) == bitsOf(s1) && bitsOf(c) == bitsOf(c1)) return;
    if (++differ <= 5) {
        std::printf("differ at %a: sin %016llx, sincos %016llx; cos %016llx, sincos %016llx\n", x,
                    static_cast<unsigned long long>(bitsOf(s1)),
                    static_cast<unsigned long long>(bitsOf(s)),
                    static_cast<unsigned long long>(bitsOf(c1)),
                    static_cast<unsigned long long>(bitsOf(c)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long long rounds = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const double specials[] = {0.0,
                               -0.0,
                               1e-310,
                               -1e-310,
                               1e300,
                               -1e300,
                               1e22,
                               1.5707963267948966,
                               3.141592653589793,
                               6.283185307179586,
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               fromBits(0x7ff8000000000000ull),
                               fromBits(0xfff8000000000000ull),
                               fromBits(0x7ff8000000000123ull),
                               fromBits(0x7ff0000000000001ull)};
    for (double x : specials) check(x);
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (long long k = 0; k < rounds; ++k) {
        check(fromBits(random()));
        check(10 * unit(random));
        check(1e6 * unit(random));
        check(std::ldexp(unit(random), static_cast<int>(random() % 120) - 60));
        // Near multiples of pi/2, where the argument reduction works hardest.
        const double m = static_cast<double>(random() % 2000001) - 1000000;
        check(m * 1.5707963267948966 * (1 + 1e-16 * static_cast<double>(random() % 7)));
        // The abscissas a plot samples.
        check(0.01 * static_cast<double>(random() % 10000001));
    }
    std::printf("%lld inputs, %lld differ\n", tried, differ);
    return differ == 0 ? 0 : 1;
}
