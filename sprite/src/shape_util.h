// Small helpers shared by the shapes' paint functions.
#pragma once

#include <climits>

#include "pose.h"

namespace shape_util {

// The placement a shape draws with: its own pose, under the parent's when one is given.
inline Pose placement(const Pose& own, const Pose* parent) {
    return parent ? Pose(*parent, own) : own;
}

// Truncation toward zero into [lo, hi] (lo <= 0 <= hi); NaN gives 0.
inline int truncClamp(double v, int lo, int hi) {
    if (v != v) return 0;
    if (v <= lo) return lo;
    if (v >= hi) return hi;
    return static_cast<int>(v);
}

}  // namespace shape_util
