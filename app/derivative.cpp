// The numerical derivative: refined one-sided quotients where rounding cannot fool their
// agreement test, Ridders' extrapolated central differences elsewhere.
#include "derivative.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "evaluator.h"
#include "tool_dialogue.h"

namespace {

// Two successive one-sided quotients agree when they differ by at most this much.
constexpr double delta = 0.0001;
// The agreement is trusted only when each quotient's rounding noise is far below delta.
constexpr double kTrustedNoise = delta / 100;
// Relative rounding of one value of the function, and of one division.
constexpr double kValueRounding = 0x1p-52;
constexpr double kDivisionRounding = 0x1p-53;
// An extrapolated derivative is given when its estimated error is at most this much of it
// (of 1 where it is smaller than 1).
constexpr double kTolerance = 1e-4;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The accepted quotient of one side, the number k of its step 10^-k, and whether rounding
// noise could have decided it.
struct Side {
    double quotient = 0;
    int k = 0;
    bool trusted = false;
};

// The step 10^-k as the sides reach it: divided by 10 k times.
double stepNumber(int k) {
    double hd = 1;
    for (int j = 0; j < k; ++j) hd /= 10;
    return hd;
}

// Bound on the rounding noise of the quotient der2 = side (v - u) / hd: the rounding of the
// two values, and the step actually taken, s = |xd - x|, which is not hd. The quotient over s
// would be der2 hd / s, so dividing by hd is off by |s - hd| / s of it; over a step that
// vanished (s = 0) the quotient is 0 whatever the slope, and the bound is not a number.
double quotientNoise(double u, double v, double x, double xd, double hd, double der2) {
    const double s = std::fabs(xd - x);
    return (std::fabs(u) + std::fabs(v)) * kValueRounding / hd +
           std::fabs(s - hd) * std::fabs(der2) / s;
}

// One side (+1 right, -1 left) of x, where f is u: steps 1, 0.1, ... until two successive
// quotients agree within delta. A difference that is not a number ends the side too, which
// it does at the latest once the step has become 0 (0 / 0).
Failure refineSide(const FunctionOfX& f, double x, double u, double side, Side& out) {
    double der1 = 0;
    double noise1 = 0;
    double hd = 1;
    for (int k = 0;; ++k, hd /= 10) {
        const double xd = x + side * hd;
        const Result v = sampleAt(f, xd, Failure::point);
        if (!v.ok()) return v.failure;
        const double der2 = side * (v.value - u) / hd;
        const double noise2 = quotientNoise(u, v.value, x, xd, hd, der2);
        if (hd != 1 && !(std::fabs(der1 - der2) > delta)) {
            out.quotient = der2;
            out.k = k;
            out.trusted = noise1 <= kTrustedNoise && noise2 <= kTrustedNoise;
            return Failure::none;
        }
        der1 = der2;
        noise1 = noise2;
    }
}

// A derivative with a bound on its error.
struct Estimate {
    double value = 0;
    double error = kInfinity;
    bool flat = true;  // every central difference taken was exactly 0
    double firstStep = 0;

    bool found() const { return error < kInfinity; }
    // The error beside the tolerance's scale: relative, or absolute below 1.
    double relativeError() const { return error / std::max(1.0, std::fabs(value)); }
    bool withinTolerance() const { return std::isfinite(value) && relativeError() <= kTolerance; }
};

// Ridders' method from the step h0: central differences at steps shrinking by 1.4,
// extrapolated to step 0 in the square of the step actually taken, keeping the entry whose
// estimated error is least. The error counts the tableau's disagreement and a bound on the
// rounding noise carried into the entry. Ends early once the extrapolation grows worse.
Estimate extrapolate(const FunctionOfX& f, double x, double h0) {
    constexpr int kSteps = 10;
    constexpr double kShrink = 1.4;
    constexpr double kWorse = 2;
    double t[kSteps][kSteps];      // t[i][j]: step i, extrapolated j times
    double noise[kSteps][kSteps];  // rounding noise carried into t[i][j]
    double halfWidth[kSteps];
    Estimate best;
    best.firstStep = h0;
    double h = h0;
    for (int i = 0; i < kSteps; ++i, h /= kShrink) {
        // A step that x + h and x - h both hold exactly, so the difference is centred on x.
        const double step = (x + h) - x;
        const double xp = x + step;
        const double xm = x - step;
        const double width = xp - xm;
        if (!(width > 0)) break;
        const Result fp = sampleAt(f, xp, Failure::point);
        const Result fm = sampleAt(f, xm, Failure::point);
        if (!fp.ok() || !fm.ok()) break;
        const double d = (fp.value - fm.value) / width;
        if (!std::isfinite(d)) break;
        best.flat = best.flat && d == 0;
        halfWidth[i] = width / 2;
        t[i][0] = d;
        noise[i][0] = (std::fabs(fp.value) + std::fabs(fm.value)) * kValueRounding / width +
                      std::fabs(d) * kDivisionRounding;
        for (int j = 1; j <= i; ++j) {
            const double ratio = halfWidth[i - j] / halfWidth[i];
            const double weight = 1 / (ratio * ratio - 1);
            t[i][j] = t[i][j - 1] + (t[i][j - 1] - t[i - 1][j - 1]) * weight;
            noise[i][j] = noise[i][j - 1] + (noise[i][j - 1] + noise[i - 1][j - 1]) * weight;
            const double error =
                std::max(std::fabs(t[i][j] - t[i][j - 1]), std::fabs(t[i][j] - t[i - 1][j - 1])) +
                noise[i][j];
            if (error <= best.error) {
                best.value = t[i][j];
                best.error = error;
            }
        }
        if (i > 0 && std::fabs(t[i][i] - t[i - 1][i - 1]) >= kWorse * best.error) break;
    }
    return best;
}

// The answer among estimates from runs on different steps. A single estimate can be fooled:
// where the function's values are noise at the scale of the steps, two entries of its tableau
// can agree by chance. So an estimate within tolerance is taken only when another run's
// estimate within tolerance agrees with it, within both their errors; of such agreeing
// estimates the one with the least error beside the tolerance is kept.
class Corroborated {
public:
    void take(const Estimate& e) {
        if (!e.withinTolerance()) return;
        for (int k = 0; k < count_; ++k) {
            const Estimate& other = seen_[k];
            const double apart =
                std::max(e.firstStep, other.firstStep) / std::min(e.firstStep, other.firstStep);
            if (apart < 99) continue;
            if (std::fabs(e.value - other.value) > e.error + other.error) continue;
            const Estimate& better = e.relativeError() < other.relativeError() ? e : other;
            if (better.relativeError() < answer_.relativeError()) answer_ = better;
        }
        if (count_ < kKept) seen_[count_++] = e;
    }
    // An answer a thousand times within tolerance: no other run need be tried.
    bool settled() const { return answer_.relativeError() <= 1e-3 * kTolerance; }
    const Estimate& answer() const { return answer_; }

private:
    static constexpr int kKept = 40;
    Estimate seen_[kKept];
    int count_ = 0;
    Estimate answer_;
};

// The derivative from Ridders' method, run from several first steps: from 1 (the first step
// of the one-sided quotients) down to 1e-12, and for |x| < 1 also from |x| / 10 down to
// |x| 1e-12; then from steps above 1 (10, 100, ... up to |x| / 10), which serve a function so
// large beside its derivative that rounding drowns the smaller steps. Such a step can span
// many turns of the function and give an estimate that is small and wrong, so its estimate
// must also be within tolerance relative to itself (unless every difference was 0: a function
// flat over all its steps), and agree with the best estimate from the smaller steps.
Result extrapolated(const FunctionOfX& f, double x) {
    if (!std::isfinite(x)) return {0, Failure::point};
    const double ax = std::fabs(x);
    double small[25];
    int count = 0;
    for (double h = 1; count < 13; h /= 10) small[count++] = h;
    if (ax < 1) {
        for (double h = ax / 10; count < 25; h /= 10) small[count++] = h;
        std::sort(small, small + count, [](double p, double q) { return p > q; });
    }
    // The first two runs 100 apart, so that two can agree as soon as possible.
    std::swap(small[1], small[2]);
    Corroborated search;
    Estimate bestSmall;
    for (int k = 0; k < count && !search.settled(); ++k) {
        if (small[k] == 0) continue;
        const Estimate e = extrapolate(f, x, small[k]);
        if (e.relativeError() < bestSmall.relativeError()) bestSmall = e;
        search.take(e);
    }
    for (double h = 10; h <= ax / 10 && !search.settled(); h *= 10) {
        const Estimate e = extrapolate(f, x, h);
        if (!e.found()) continue;
        if (!e.flat && !(e.error <= kTolerance * std::fabs(e.value))) continue;
        if (bestSmall.found() && std::fabs(e.value - bestSmall.value) > e.error + bestSmall.error) {
            continue;
        }
        search.take(e);
    }
    if (!search.answer().found()) return {0, Failure::point};
    return {search.answer().value, Failure::none};
}

// Whether the mean of two sides accepted at different steps agrees with the central
// difference at the larger step, within the tolerance. Two successive quotients of a side can
// agree by coincidence while both are far from the slope (where the step is too large for
// the quotients to approach it steadily); the side then stops at a large step while the other
// goes on, and their mean is wrong. Sides accepted at the same step give that central
// difference itself.
bool sidesAgree(const FunctionOfX& f, double x, double u, const Side& right, const Side& left,
                double mean) {
    if (right.k == left.k) return true;
    // The side that went further, back at the other's step.
    const bool rightFurther = right.k > left.k;
    const double side = rightFurther ? 1.0 : -1.0;
    const double hd = stepNumber(std::min(right.k, left.k));
    const Result v = sampleAt(f, x + side * hd, Failure::point);
    if (!v.ok()) return false;
    const double again = side * (v.value - u) / hd;
    const double central = (again + (rightFurther ? left.quotient : right.quotient)) / 2;
    return std::fabs(mean - central) <= kTolerance * std::max(1.0, std::fabs(mean));
}

}  // namespace

Result derivativeAt(const FunctionOfX& f, double x) {
    const Result u = sampleAt(f, x, Failure::point);
    if (!u.ok()) return u;
    Side right, left;
    if (Failure e = refineSide(f, x, u.value, 1.0, right); e != Failure::none) return {0, e};
    if (Failure e = refineSide(f, x, u.value, -1.0, left); e != Failure::none) return {0, e};
    // Quotients that grew without bound until the step vanished: no slope on that side.
    if (!std::isfinite(right.quotient) || !std::isfinite(left.quotient)) {
        return {0, Failure::point};
    }
    if (right.trusted && left.trusted) {
        const double mean = (right.quotient + left.quotient) / 2;
        if (!std::isfinite(mean)) return {0, Failure::point};
        if (sidesAgree(f, x, u.value, right, left, mean)) return {mean, Failure::none};
    }
    return extrapolated(f, x);
}

double derivative(double x) {
    const Result d = derivativeAt(TypedFunction(), x);
    if (d.ok()) return d.value;
    reportFailure(d.failure);
    return kSentinel;
}
