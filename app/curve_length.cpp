// The curve's length as a sum of chords whose ends stay within [a, b].
#include "curve_length.h"

#include <algorithm>
#include <cmath>

ChordSum::ChordSum(double a, double b) : a_(a), b_(b), hl_((b - a) / 1000000.0) {}

double ChordSum::point(long long k) const {
    // From the counter, so that no step error accumulates.
    return std::min(static_cast<double>(k) * hl_ + a_, b_);
}

void ChordSum::add(double value) {
    if (!first_) {
        // Worked out in long double, the running length kept as a double.
        const long double h = hl_;
        const long double rise = static_cast<long double>(value) - down_;
        length_ = static_cast<double>(length_ + std::sqrt(h * h + rise * rise));
    }
    first_ = false;
    down_ = value;
}

Result ChordSum::result() const {
    if (!std::isfinite(length_)) return {length_, Failure::domain};
    return {length_, Failure::none};
}

Result curveLength(const TypedFunction& f, double a, double b, WorkerPool& pool) {
    ChordSum sum(a, b);
    const Failure failure = sampleInOrder(
        pool, f, ChordSum::kPoints, [&](long long k) { return sum.point(k); },
        [&](long long, double v) { sum.add(v); }, Failure::domain);
    if (failure != Failure::none) return {0, failure};
    return sum.result();
}
