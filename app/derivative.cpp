// The numerical derivative: refined one-sided quotients where rounding cannot fool their
// agreement test, Ridders' extrapolated central differences elsewhere; and for a printed
// derivative, an answer checked against error-estimated extrapolation, in wider precision
// where doubles cannot give its digits.
#include "derivative.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "evaluator.h"
#include "known_digits.h"
#include "precise_value.h"

namespace {

// Two successive one-sided quotients agree when they differ by at most this much.
constexpr double delta = 0.0001;
// The agreement is trusted only when each quotient's rounding noise is far below delta.
constexpr double kTrustedNoise = delta / 100;
// Relative rounding of one value of the function.
constexpr double kValueRounding = 0x1p-52;
// An extrapolated derivative is given when its estimated error is at most this much of it
// (of 1 where it is smaller than 1).
constexpr double kTolerance = 1e-4;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// First steps of Ridders' runs between the doubles: down to 1e-45 of the point's scale, where
// Wide's rounding takes over.
constexpr int kFineSteps = 46;

// The accepted quotient of one side, the number k of its step 10^-k, whether rounding noise
// could have decided it, and the quotient of the step before.
struct Side {
    double quotient = 0;
    double before = 0;
    int k = 0;
    bool trusted = false;
};

// The steps 10^-k as the sides reach them: 1 divided by 10 k times, down to 0 (after 324
// divisions). Kept in a table: the divisions, one after the other, cost a side more than
// its quotients.
constexpr int kStepCount = 400;
const std::array<double, kStepCount> kDecimalSteps = [] {
    std::array<double, kStepCount> t{};
    double hd = 1;
    for (double& step : t) {
        step = hd;
        hd /= 10;
    }
    return t;
}();

double stepNumber(int k) { return k < kStepCount ? kDecimalSteps[static_cast<std::size_t>(k)] : 0; }

// The value of f at x, classified; no error bound is worked out (the plot's samples need none).
Result plainSample(const FunctionOfX& f, double x) {
    bool unreadable = false;
    const double v = f.at(x, unreadable);
    return {v, classify(v, unreadable, Failure::point)};
}

// Where the step-halving quotients take the values of f: at x, and at x + side 10^-k for the
// k-th step of a side; each evaluated when asked for, or the first steps taken beforehand
// for many points together.
struct StepValues {
    const FunctionOfX& f;
    // f at x, then at x + 10^-k and x - 10^-k for k < steps, as far as each side went.
    const double* taken = nullptr;
    int steps = 0;
    bool unreadable = false;  // the text of the values taken

    Result centre(double x) const { return steps > 0 ? classified(taken[0]) : plainSample(f, x); }
    Result step(int k, double side, double xd) const {
        if (k < steps) return classified(taken[1 + 2 * k + (side < 0 ? 1 : 0)]);
        return plainSample(f, xd);
    }

private:
    Result classified(double v) const {
        if (!unreadable && std::isfinite(v)) return {v};
        return {v, classify(v, unreadable, Failure::point)};
    }
};

// Bound on the rounding noise of the quotient der2 = side (v - u) / hd: the rounding of the
// two values, and the step actually taken, s = |xd - x|, which is not hd. The quotient over s
// would be der2 hd / s, so dividing by hd is off by |s - hd| / s of it; over a step that
// vanished (s = 0) the quotient is 0 whatever the slope, and the bound is not a number.
double quotientNoise(double u, double v, double x, double xd, double hd, double der2) {
    const double s = std::fabs(xd - x);
    return (std::fabs(u) + std::fabs(v)) * kValueRounding / hd +
           std::fabs(s - hd) * std::fabs(der2) / s;
}

// The quotient of the k-th step of a side (+1 right, -1 left), where f is u at the point and v
// at the step.
inline double quotientOf(double u, double v, double side, int k) {
    return side * (v - u) / stepNumber(k);
}

// One step of a side of x, where f is u: takes v, the value of f at x + side 10^-k, and der2,
// its quotient. der1 and v1 hold the quotient and the value of the step before, and become
// this step's. True once two successive quotients agree within delta, the side being done
// then, with its accepted quotient in out. A difference that is not a number ends the side
// too, which it does at the latest once the step has become 0 (0 / 0).
inline bool takeStep(double x, double u, double side, int k, double v, double der2, double& der1,
                     double& v1, Side& out) {
    const double hd = stepNumber(k);
    if (k > 0 && !(std::fabs(der1 - der2) > delta)) {
        const double hd1 = stepNumber(k - 1);
        out.quotient = der2;
        out.before = der1;
        out.k = k;
        // Only the two quotients compared need their noise.
        out.trusted = quotientNoise(u, v1, x, x + side * hd1, hd1, der1) <= kTrustedNoise &&
                      quotientNoise(u, v, x, x + side * hd, hd, der2) <= kTrustedNoise;
        return true;
    }
    der1 = der2;
    v1 = v;
    return false;
}

// One side of x, its steps 1, 0.1, ... taken until it is done.
Failure refineSide(const StepValues& values, double x, double u, double side, Side& out) {
    double der1 = 0, v1 = 0;
    for (int k = 0;; ++k) {
        const Result v = values.step(k, side, x + side * stepNumber(k));
        if (!v.ok()) return v.failure;
        const double der2 = quotientOf(u, v.value, side, k);
        if (takeStep(x, u, side, k, v.value, der2, der1, v1, out)) return Failure::none;
    }
}

// ---- Ridders' method, in doubles or in wider precision ----

// A value of the function at a point, with a bound on its error; ok is false where it has
// none (not a number, infinite, or the text unreadable).
template <class Real>
struct Valued {
    Real value;
    Real error;
    bool ok;
};

// The relative rounding of one operation in Real.
template <class Real>
Real unitOf() {
    return std::numeric_limits<Real>::epsilon() / 2;
}

// A derivative with a bound on its error.
template <class Real>
struct EstimateOf {
    Real value = 0;
    Real error = kInfinity;
    bool flat = true;  // every central difference taken was exactly 0
    double firstStep = 0;

    bool found() const { return error < kInfinity; }
};

// How an estimate's error is weighed: beside max(1, |value|) for the plot's samples (the
// tolerance of the one-sided quotients is absolute below 1), beside |value| for a printed
// derivative, which must have its digits, or beside zeroScale where the value is tiny (a
// derivative of 0 cannot be told from one far below the function's own scale).
struct Weighing {
    double floor = 1;

    template <class Real>
    Real relative(const EstimateOf<Real>& e) const {
        using std::fabs;
        const Real scale = std::max(Real(floor), Real(fabs(e.value)));
        if (scale == 0) return e.error == 0 ? Real(0) : Real(kInfinity);
        return e.error / scale;
    }
    template <class Real>
    bool withinTolerance(const EstimateOf<Real>& e) const {
        using std::isfinite;
        return isfinite(e.value) && relative(e) <= kTolerance;
    }
};

// Ridders' method from the step h0: central differences at steps shrinking by 1.4,
// extrapolated to step 0 in the square of the step actually taken (in the step itself for
// order 1, which serves a function smooth only to its first derivative, as x*abs(x) at 0),
// keeping the entry whose estimated error is least. The error counts the tableau's
// disagreement and a bound on the rounding noise carried into the entry. Ends early once the
// extrapolation grows worse.
// Fine: the points are Real's own, x plus and minus the step exactly, closer to x than the
// doubles around it where the step is small (at takes a Real point then).
template <class Real, bool Fine = false, class At>
EstimateOf<Real> extrapolate(const At& at, double x, double h0, int order = 2) {
    using std::fabs;
    using std::isfinite;
    using std::max;
    constexpr int kSteps = 10;
    constexpr double kShrink = 1.4;
    constexpr double kWorse = 2;
    Real t[kSteps][kSteps];      // t[i][j]: step i, extrapolated j times
    Real noise[kSteps][kSteps];  // rounding noise carried into t[i][j]
    Real halfWidth[kSteps];
    EstimateOf<Real> best;
    best.firstStep = h0;
    double h = h0;
    for (int i = 0; i < kSteps; ++i, h /= kShrink) {
        Valued<Real> fp, fm;
        Real width;
        if constexpr (Fine) {
            // As below, in Real: its tiniest steps are not held exactly beside x either.
            const Real step = (Real(x) + Real(h)) - Real(x);
            if (step == 0) break;
            fp = at(Real(x) + step);
            fm = at(Real(x) - step);
            width = 2 * step;
        } else {
            // A step that x + h and x - h both hold exactly, so the difference is centred on x.
            const double step = (x + h) - x;
            const double xp = x + step;
            const double xm = x - step;
            if (!(xp - xm > 0)) break;
            width = Real(xp) - Real(xm);
            fp = at(xp);
            fm = at(xm);
        }
        if (!fp.ok || !fm.ok) break;
        const Real d = (fp.value - fm.value) / width;
        if (!isfinite(d)) break;
        best.flat = best.flat && d == 0;
        halfWidth[i] = width / 2;
        t[i][0] = d;
        noise[i][0] = (fp.error + fm.error) / width + fabs(d) * 2 * unitOf<Real>();
        for (int j = 1; j <= i; ++j) {
            const Real ratio = halfWidth[i - j] / halfWidth[i];
            const Real weight = 1 / ((order == 2 ? ratio * ratio : ratio) - 1);
            t[i][j] = t[i][j - 1] + (t[i][j - 1] - t[i - 1][j - 1]) * weight;
            noise[i][j] = noise[i][j - 1] + (noise[i][j - 1] + noise[i - 1][j - 1]) * weight;
            const Real error =
                max(fabs(t[i][j] - t[i][j - 1]), fabs(t[i][j] - t[i - 1][j - 1])) + noise[i][j];
            if (error <= best.error) {
                best.value = t[i][j];
                best.error = error;
            }
        }
        if (i > 0 && fabs(t[i][i] - t[i - 1][i - 1]) >= kWorse * best.error) break;
    }
    return best;
}

// The answer among estimates from runs on different steps. A single estimate can be fooled:
// where the function's values are noise at the scale of the steps, two entries of its tableau
// can agree by chance. So an estimate within tolerance is taken only when another run's
// estimate within tolerance agrees with it, within both their errors; of such agreeing
// estimates the one with the least error beside the tolerance is kept.
template <class Real>
class Corroborated {
public:
    explicit Corroborated(Weighing w) : w_(w) {}

    void take(const EstimateOf<Real>& e) {
        using std::fabs;
        if (!w_.withinTolerance(e)) return;
        for (int k = 0; k < count_; ++k) {
            const EstimateOf<Real>& other = seen_[k];
            const double apart =
                std::max(e.firstStep, other.firstStep) / std::min(e.firstStep, other.firstStep);
            if (apart < 99) continue;
            if (fabs(e.value - other.value) > e.error + other.error) continue;
            const EstimateOf<Real>& better = w_.relative(e) < w_.relative(other) ? e : other;
            if (!answer_.found() || w_.relative(better) < w_.relative(answer_)) answer_ = better;
        }
        if (count_ < kKept) seen_[count_++] = e;
    }
    // An answer a thousand times within tolerance: no other run need be tried.
    bool settled() const { return answer_.found() && w_.relative(answer_) <= 1e-3 * kTolerance; }
    const EstimateOf<Real>& answer() const { return answer_; }

private:
    static constexpr int kKept = 40;
    Weighing w_;
    EstimateOf<Real> seen_[kKept];
    int count_ = 0;
    EstimateOf<Real> answer_;
};

// The derivative from Ridders' method, run from several first steps: from 1 (the first step
// of the one-sided quotients) down to 1e-12, and for |x| < 1 also from |x| / 10 down to
// |x| 1e-12; then from steps above 1 (10, 100, ... up to |x| / 10), which serve a function so
// large beside its derivative that rounding drowns the smaller steps. Such a step can span
// many turns of the function and give an estimate that is small and wrong, so its estimate
// must also be within tolerance relative to itself (unless every difference was 0: a function
// flat over all its steps), and agree with the best estimate from the smaller steps.
//
// Fine: the steps go on from |x| / 10 (1 / 10 below 1) down to 1e-45 of that, at points
// between the doubles, and none above 1.
template <class Real, bool Fine = false, class At>
EstimateOf<Real> extrapolated(const At& at, double x, Weighing w, int order = 2) {
    using std::fabs;
    if (!std::isfinite(x)) return {};
    const double ax = std::fabs(x);
    double small[kFineSteps];
    int count = 0;
    if (Fine) {
        for (double h = std::max(1.0, ax) / 10; count < kFineSteps; h /= 10) small[count++] = h;
    } else {
        for (double h = 1; count < 13; h /= 10) small[count++] = h;
        if (ax < 1) {
            for (double h = ax / 10; count < 25; h /= 10) small[count++] = h;
            std::sort(small, small + count, [](double p, double q) { return p > q; });
        }
    }
    // The first two runs 100 apart, so that two can agree as soon as possible.
    std::swap(small[1], small[2]);
    Corroborated<Real> search(w);
    EstimateOf<Real> bestSmall;
    // A function flat (every difference exactly 0) over the steps of two runs far apart, as
    // one whose values all underflow to 0: its derivative is 0 within their noise.
    EstimateOf<Real> flat;
    int flatRuns = 0;
    for (int k = 0; k < count && !search.settled(); ++k) {
        if (small[k] == 0) continue;
        const EstimateOf<Real> e = extrapolate<Real, Fine>(at, x, small[k], order);
        if (e.found() && e.flat && e.value == 0 && ++flatRuns >= 2 && !flat.found()) flat = e;
        if (e.found() && (!bestSmall.found() || w.relative(e) < w.relative(bestSmall))) {
            bestSmall = e;
        }
        search.take(e);
    }
    for (double h = 10; !Fine && h <= ax / 10 && !search.settled(); h *= 10) {
        const EstimateOf<Real> e = extrapolate<Real>(at, x, h, order);
        if (!e.found()) continue;
        if (!e.flat && !(e.error <= kTolerance * fabs(e.value))) continue;
        if (bestSmall.found() && fabs(e.value - bestSmall.value) > e.error + bestSmall.error) {
            continue;
        }
        search.take(e);
    }
    if (!search.answer().found() && flat.found()) return flat;
    return search.answer();
}

// Values as the plot's samples take them: rounding taken as a unit of each value.
auto plainValues(const FunctionOfX& f) {
    return [&f](double x) {
        const Result v = plainSample(f, x);
        return Valued<double>{v.value, std::fabs(v.value) * kValueRounding, v.ok()};
    };
}

// Values with the evaluator's own error bounds.
auto boundedValues(const FunctionOfX& f) {
    return [&f](double x) {
        const Result v = sampleAt(f, x, Failure::point);
        return Valued<double>{v.value, v.error, v.ok()};
    };
}

// Values of the typed text in wider precision, with their bounds.
template <class Real>
auto widerValues(const FunctionProgram& program) {
    return [&program](double x) {
        const Bounded<Real> v = preciseValue<Real>(program, x);
        using std::isfinite;
        return Valued<Real>{v.value, v.error, isfinite(v.value) && isfinite(v.error)};
    };
}

// The same at points of Real's own.
template <class Real>
auto finerValues(const FunctionProgram& program) {
    return [&program](const Real& x) {
        const Bounded<Real> v = preciseValueAt<Real>(program, x);
        using std::isfinite;
        return Valued<Real>{v.value, v.error, isfinite(v.value) && isfinite(v.error)};
    };
}

// Whether the mean of two sides accepted at different steps agrees with the central
// difference at the larger step, within the tolerance; central is set to that difference.
// Two successive quotients of a side can agree by coincidence while both are far from the
// slope (where the step is too large for the quotients to approach it steadily); the side then
// stops at a large step while the other goes on, and their mean is wrong. Sides accepted at
// the same step give that central difference itself.
bool sidesAgree(const StepValues& values, double x, double u, const Side& right, const Side& left,
                double mean, double& central) {
    central = mean;
    if (right.k == left.k) return true;
    // The side that went further, back at the other's step.
    const bool rightFurther = right.k > left.k;
    const double side = rightFurther ? 1.0 : -1.0;
    const int k = std::min(right.k, left.k);
    const double hd = stepNumber(k);
    const Result v = values.step(k, side, x + side * hd);
    if (!v.ok()) return false;
    const double again = quotientOf(u, v.value, side, k);
    central = (again + (rightFurther ? left.quotient : right.quotient)) / 2;
    return std::fabs(mean - central) <= kTolerance * std::max(1.0, std::fabs(mean));
}

// What the step-halving quotients decide: an answer, a failure, or neither (the extrapolation
// must then answer). failure: the text, or a value at one of the steps, cannot be used;
// diverged: the quotients of a side grew without bound (no slope there as the steps see it).
enum class Decided { answer, failure, diverged, open };

// What two accepted sides decide, f being u at x.
Decided judged(const StepValues& values, double x, double u, const Side& right, const Side& left,
               Result& out) {
    // Quotients that grew without bound until the step vanished: no slope on that side.
    if (!std::isfinite(right.quotient) || !std::isfinite(left.quotient)) {
        out = {0, Failure::point};
        return Decided::diverged;
    }
    if (!right.trusted || !left.trusted) return Decided::open;
    const double mean = (right.quotient + left.quotient) / 2;
    double central = mean;
    if (!std::isfinite(mean) || !sidesAgree(values, x, u, right, left, mean, central)) {
        return Decided::open;
    }
    // How far the answer may be off: the central differences of the last two steps apart,
    // and the mean from the other central difference where the sides stopped apart.
    const double before = (right.before + left.before) / 2;
    out = {mean, Failure::none, std::fabs(mean - before) + std::fabs(mean - central)};
    return Decided::answer;
}

// What the quotients decide at x, each value taken when it is asked for.
Decided specified(const FunctionOfX& f, double x, Result& out) {
    const StepValues values{f};
    const Result u = values.centre(x);
    if (!u.ok()) {
        out = u;
        return Decided::failure;
    }
    Side right, left;
    Failure e = refineSide(values, x, u.value, 1.0, right);
    if (e == Failure::none) e = refineSide(values, x, u.value, -1.0, left);
    if (e != Failure::none) {
        out = {0, e};
        return Decided::failure;
    }
    return judged(values, x, u.value, right, left, out);
}

// derivativeAt from what the quotients decided.
Result answerOf(const FunctionOfX& f, double x, Decided decided, const Result& answer) {
    switch (decided) {
        case Decided::answer:
        case Decided::failure:
        case Decided::diverged: return answer;
        case Decided::open: break;
    }
    const EstimateOf<double> e = extrapolated<double>(plainValues(f), x, Weighing{});
    if (!e.found()) return {0, Failure::point};
    return {e.value, Failure::none, e.error};
}

// ---- a printed derivative ----

// Whether the one-sided slopes at x differ: a kink, such as abs(x) at 0, where no derivative
// exists. The gap between the right-hand and the left-hand quotient shrinks with the step
// where f is smooth (by about the step's own factor); at a kink it stays. The steps go down
// until rounding hides the gap; the last ones that rounding left visible decide (a kink near
// x, as abs(x) at 1e-6, shows at the larger steps only).
//
// Fine: the points are Real's own, closer to x than the doubles around it.
template <class Real, bool Fine = false, class At>
bool kinkedAt(const At& at, double x, const Valued<Real>& u) {
    using std::fabs;
    Real lastGap = -1;
    int staying = 0, shrinking = 0;
    const double scale = std::max(1.0, std::fabs(x));
    // Not below 1e-150 of the scale, where squares of the steps underflow.
    for (double h = scale / 10; h > scale * 1e-150; h /= 10) {
        Real hp, hm;  // the steps as taken
        Valued<Real> fp, fm;
        if constexpr (Fine) {
            const Real xp = Real(x) + Real(h), xm = Real(x) - Real(h);
            hp = xp - Real(x);
            hm = Real(x) - xm;
            if (hp == 0 || hm == 0) break;
            fp = at(xp);
            fm = at(xm);
        } else {
            const double xp = x + h, xm = x - h;
            if (xp == x || xm == x) break;
            hp = xp - x;
            hm = x - xm;
            fp = at(xp);
            fm = at(xm);
        }
        if (!fp.ok || !fm.ok) return false;  // left to the other tests
        const Real right = (fp.value - u.value) / hp;
        const Real left = (u.value - fm.value) / hm;
        const Real noise = (2 * u.error + fp.error + fm.error) / std::min(hp, hm) +
                           (fabs(right) + fabs(left)) * (8 * unitOf<Real>());
        const Real gap = fabs(right - left);
        // Rounding hides the gap from here on.
        if (noise > Real(0.01) * (fabs(right) + fabs(left) + gap)) break;
        if (gap <= 10 * noise) {
            staying = 0;
            if (++shrinking >= 2) return false;
        } else if (lastGap >= 0 && gap > Real(0.5) * lastGap) {
            ++staying;
            shrinking = 0;
        } else {
            staying = 0;
            if (lastGap >= 0 && ++shrinking >= 3) return false;
        }
        lastGap = gap;
    }
    return staying >= 2;
}

bool kinked(const FunctionOfX& f, double x, const Result& u) {
    return kinkedAt<double>(boundedValues(f), x, Valued<double>{u.value, u.error, true});
}

template <class Real>
Result asResult(const EstimateOf<Real>& e) {
    return {static_cast<double>(e.value), Failure::none,
            static_cast<double>(e.error) * (1 + 0x1p-40) +
                std::fabs(static_cast<double>(e.value)) * 0x1p-53};
}

// Where the doubles nearest x lie across a pole or a kink that x itself is clear of (tan at
// the double nearest pi/2, abs(sin(x)) at the double nearest pi), the slope shows only at
// points between them: the kink test and Ridders' method again there, in Wide.
Result betweenDoubles(const FunctionProgram& program, double x, const Weighing& w) {
    const auto at = finerValues<Wide>(program);
    const Valued<Wide> u = at(Wide(x));
    if (!u.ok || kinkedAt<Wide, true>(at, x, u)) return {0, Failure::point};
    const EstimateOf<Wide> e = extrapolated<Wide, true>(at, x, w);
    if (!e.found()) return {0, Failure::point};
    return asResult(e);
}

// The size of f a tenth of the point's scale away from x.
double sizeBeside(const FunctionOfX& f, double x) {
    const double h = std::max(1.0, std::fabs(x)) / 10;
    const Result right = sampleAt(f, x + h, Failure::point);
    const Result left = sampleAt(f, x - h, Failure::point);
    return std::max(right.ok() ? std::fabs(right.value) : 0.0,
                    left.ok() ? std::fabs(left.value) : 0.0);
}

// The better of two answers: the one whose error leaves more of it known.
Result better(const Result& a, const Result& b) {
    if (!a.ok()) return b;
    if (!b.ok()) return a;
    const auto rel = [](const Result& r) {
        return r.value == 0 ? (r.error == 0 ? 0.0 : kInfinity) : r.error / std::fabs(r.value);
    };
    return rel(b) < rel(a) ? b : a;
}

}  // namespace

Result derivativeAt(const FunctionOfX& f, double x) {
    Result answer;
    return answerOf(f, x, specified(f, x, answer), answer);
}

void derivativesAt(const TypedFunction& f, const double* x, Result* out, std::size_t count) {
    // Sides are numbered in 32 bits; the answers do not depend on how the points are split.
    constexpr std::size_t kMostPoints = std::size_t{1} << 24;
    for (; count > kMostPoints; x += kMostPoints, out += kMostPoints, count -= kMostPoints) {
        derivativesAt(f, x, out, kMostPoints);
    }
    // The values of the first steps kept for what the two sides decide together (most points
    // of a smooth function stop within them); a later one is evaluated again if asked for.
    constexpr int kKept = 8;
    constexpr std::size_t kTaken = 1 + 2 * kKept;
    // Points 0.01 apart, as the plot's: a step of 1, 0.1 or 0.01 can land on another point
    // (these many points away), whose value is then taken where the doubles are the same.
    constexpr long long kApart[] = {100, 10, 1};
    const auto sameBits = [](double p, double q) { return std::memcmp(&p, &q, sizeof p) == 0; };

    // Side s is the right side of point s / 2 for even s, its left side for odd s.
    struct Buffers {
        std::vector<double> centre, taken, at, value, der1, v1;
        std::vector<Side> accepted;
        std::vector<unsigned char> alone;  // points answered one by one
        std::vector<std::uint32_t> open, fromAt;
    };
    thread_local Buffers buffers;
    Buffers& b = buffers;
    b.centre.resize(count);
    double* const centre = b.centre.data();
    f.values(x, centre, count);
    if (f.unreadable()) {
        for (std::size_t i = 0; i < count; ++i) out[i] = derivativeAt(f, x[i]);
        return;
    }
    b.taken.resize(count * kTaken);
    // der1 and v1 of a side are first read after its first step has set them.
    for (auto* v : {&b.at, &b.value, &b.der1, &b.v1}) v->resize(2 * count);
    b.accepted.resize(2 * count);
    b.open.resize(2 * count);
    b.fromAt.resize(2 * count);
    b.alone.assign(count, 0);
    double* const taken = b.taken.data();
    double* const at = b.at.data();
    double* const value = b.value.data();
    double* const der1 = b.der1.data();
    double* const v1 = b.v1.data();
    Side* const accepted = b.accepted.data();
    unsigned char* const alone = b.alone.data();
    std::uint32_t* const open = b.open.data();
    std::uint32_t* const fromAt = b.fromAt.data();
    constexpr double kSide[] = {1.0, -1.0};

    std::size_t opened = 0;
    for (std::size_t i = 0; i < count; ++i) {
        taken[kTaken * i] = centre[i];
        if (!std::isfinite(centre[i])) {
            alone[i] = 1;
            continue;
        }
        open[opened++] = static_cast<std::uint32_t>(2 * i);
        open[opened++] = static_cast<std::uint32_t>(2 * i + 1);
    }
    // Step by step, every side still open takes its value at that step, the values of one
    // step evaluated together. A value that cannot be used leaves its point to be answered
    // alone, which fails there as the point fails.
    for (int k = 0; opened > 0; ++k) {
        const double hd = stepNumber(k);
        std::size_t evaluated = 0;
        if (k < 3) {
            const long long apart = kApart[k];
            for (std::size_t n = 0; n < opened; ++n) {
                const std::size_t s = open[n], i = s / 2;
                const double xd = x[i] + kSide[s % 2] * hd;
                const long long j = static_cast<long long>(i) + (s % 2 == 0 ? apart : -apart);
                if (j >= 0 && j < static_cast<long long>(count) &&
                    sameBits(x[static_cast<std::size_t>(j)], xd)) {
                    value[n] = centre[static_cast<std::size_t>(j)];
                    continue;
                }
                fromAt[evaluated] = static_cast<std::uint32_t>(n);
                at[evaluated++] = xd;
            }
            f.values(at, at, evaluated);
            for (std::size_t m = 0; m < evaluated; ++m) value[fromAt[m]] = at[m];
        } else {
            for (std::size_t n = 0; n < opened; ++n) {
                const std::size_t s = open[n];
                at[n] = x[s / 2] + kSide[s % 2] * hd;
            }
            f.values(at, value, opened);
        }
        // The quotients first, apart from the tests that depend on them.
        for (std::size_t n = 0; n < opened; ++n) {
            const std::size_t s = open[n];
            at[n] = quotientOf(centre[s / 2], value[n], kSide[s % 2], k);
        }
        std::size_t kept = 0;
        for (std::size_t n = 0; n < opened; ++n) {
            const std::size_t s = open[n], i = s / 2;
            if (alone[i]) continue;
            const double v = value[n];
            if (!std::isfinite(v)) {
                alone[i] = 1;
                continue;
            }
            if (k < kKept) taken[kTaken * i + 1 + 2 * static_cast<std::size_t>(k) + s % 2] = v;
            if (!takeStep(x[i], centre[i], kSide[s % 2], k, v, at[n], der1[s], v1[s],
                          accepted[s])) {
                open[kept++] = static_cast<std::uint32_t>(s);
            }
        }
        opened = kept;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (alone[i]) {
            out[i] = derivativeAt(f, x[i]);
            continue;
        }
        const StepValues values{f, &taken[kTaken * i], kKept, false};
        Result answer;
        const Decided decided =
            judged(values, x[i], centre[i], accepted[2 * i], accepted[2 * i + 1], answer);
        out[i] = answerOf(f, x[i], decided, answer);
    }
}

namespace {

// The printed derivative from the extrapolations, the step-halving answer standing where they
// support its digits; estimates whose error is within the tolerance of weighing's floor count.
Result extrapolatedAnswer(const FunctionOfX& f, double x, Decided decided, const Result& answer,
                          const Weighing& weighing) {
    const auto* typed = dynamic_cast<const TypedFunction*>(&f);
    Result best;
    best.failure = Failure::point;
    const auto settle = [&](const Result& candidate) {
        best = better(best, candidate);
        // The step-halving answer stands, unchanged, where what is known supports its digits.
        if (decided == Decided::answer && best.ok() &&
            sixDigitsKnown(answer.value, std::fabs(answer.value - best.value) + best.error)) {
            best = {answer.value, Failure::none, std::fabs(answer.value - best.value) + best.error};
            return true;
        }
        return best.ok() && sixDigitsKnown(best.value, best.error);
    };
    const EstimateOf<double> inDoubles = extrapolated<double>(boundedValues(f), x, weighing);
    if (inDoubles.found() && settle(asResult(inDoubles))) return best;
    if (typed) {
        const EstimateOf<Wide> wide =
            extrapolated<Wide>(widerValues<Wide>(typed->program()), x, weighing);
        if (wide.found() && settle(asResult(wide))) return best;
        const EstimateOf<Wider> wider =
            extrapolated<Wider>(widerValues<Wider>(typed->program()), x, weighing);
        if (wider.found() && settle(asResult(wider))) return best;
    }
    // A function whose second derivative jumps at x: the differences converge in the step,
    // not its square.
    if (!best.ok()) {
        const EstimateOf<double> first = extrapolated<double>(boundedValues(f), x, weighing, 1);
        if (first.found() && settle(asResult(first))) return best;
    }
    if (best.ok() && !knownDigits(best.value, best.error).empty()) return best;
    if (typed) {
        const Result r = betweenDoubles(typed->program(), x, weighing);
        if (r.ok() && !knownDigits(r.value, r.error).empty()) return r;
    }
    return {0, Failure::point};
}

}  // namespace

Result printedDerivativeAt(const FunctionOfX& f, double x) {
    Result answer;
    const Decided decided = specified(f, x, answer);
    if (decided == Decided::failure) return answer;
    const Result u = sampleAt(f, x, Failure::point);
    if (!u.ok())
        return {0, u.failure == Failure::unreadable ? Failure::unreadable : Failure::point};
    // Below this the derivative is taken as 0: a difference of values at the function's own
    // scale over a step of the point's.
    const auto floorFor = [x](double scale) {
        return Weighing{std::ldexp(scale, -40) / std::max(1.0, std::fabs(x))};
    };
    const double own = std::fabs(u.value) + u.error;
    if (kinked(f, x, u)) {
        // Unless the kink lies between x and the doubles next to it.
        const auto* typed = dynamic_cast<const TypedFunction*>(&f);
        const Result r =
            typed ? betweenDoubles(typed->program(), x, floorFor(own)) : Result{0, Failure::point};
        return r.ok() && !knownDigits(r.value, r.error).empty() ? r : Result{0, Failure::point};
    }
    const Result r = extrapolatedAnswer(f, x, decided, answer, floorFor(own));
    if (r.ok() || own >= DBL_MIN) return r;
    // f vanishes at x (x*abs(x) at 0, whose derivative is 0): its scale is its size beside x.
    return extrapolatedAnswer(f, x, decided, answer, floorFor(sizeBeside(f, x)));
}
