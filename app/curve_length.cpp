// The curve's length as a sum of chords whose ends stay within [a, b].
#include "curve_length.h"

#include <cmath>

void ChordSum::add(double value) {
    if (!first_) {
        // Worked out in long double, the running length kept as a double.
        const long double h = step();
        const long double rise = static_cast<long double>(value) - down_;
        length_ = static_cast<double>(length_ + std::sqrt(h * h + rise * rise));
    }
    first_ = false;
    down_ = value;
}

Result curveLength(const TypedFunction& f, double a, double b, WorkerPool& pool) {
    ChordSum sum(a, b);
    return sumOverPoints(f, sum, pool);
}
