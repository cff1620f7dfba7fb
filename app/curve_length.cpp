// The curve's length as a sum of chords whose ends stay within [a, b].
#include "curve_length.h"

#include <cmath>

#include "known_digits.h"

namespace {

constexpr double kUnit = 0x1p-53;

}  // namespace

void ChordSum::add(double value, double error, double low) {
    const long long k = next_++;
    if (k > 0) {
        // Worked out in long double, the running length kept as a double.
        const long double h = step();
        const long double rise =
            (static_cast<long double>(value) - down_) + (static_cast<long double>(low) - downLow_);
        length_ = static_cast<double>(length_ + std::sqrt(h * h + rise * rise));
        // The chord between the points as they are, which the step stands for.
        const long double run = static_cast<long double>(point(k)) - point(k - 1);
        const double chord = static_cast<double>(std::sqrt(run * run + rise * rise));
        const double t = compensated_ + chord;
        lost_ += compensated_ >= chord ? (compensated_ - t) + chord : (chord - t) + compensated_;
        compensated_ = t;
        magnitude_ += chord;
        // A chord moves by no more than its rise does; its own rounding, and the run's.
        chordError_ += error + downError_ + chord * 0x1p-51;
    }
    down_ = value;
    downError_ = error;
    downLow_ = low;
}

Result ChordSum::result() const {
    const double compensated = compensated_ + lost_;
    if (!std::isfinite(length_) || !std::isfinite(compensated)) return {0, Failure::tooLarge};
    const double error =
        (chordError_ + 2 * kUnit * compensated + magnitude_ * 0x1p-80) * (1 + 0x1p-40);
    const double rounded = std::fabs(length_ - compensated) + error;
    if (sixDigitsKnown(length_, rounded)) return {length_, Failure::none, rounded};
    return {compensated, Failure::none, error};
}

Result curveLength(const TypedFunction& f, double a, double b, WorkerPool& pool) {
    ChordSum sum(a, b);
    Result r = sumOverPoints(f, sum, pool);
    if (r.ok() && !sixDigitsKnown(r.value, r.error)) {
        // The values' rounding hides digits of the rises: every value with an error taken
        // again in wider precision.
        ChordSum again(a, b);
        const Result precise = sumOverPoints(f, again, pool, Precision::wide);
        if (precise.ok() && precise.error < r.error) r = precise;
    }
    return r;
}
