// SPDX-License-Identifier: GPL-3.0-or-later
// The median of a correlation curve: the level away from any peak that the
// peak measures count heights from. The search of the stretch, its peaks
// and the peak precision all need it, of the curve or of the curve turned
// upside down for sensors of opposite polarity; one partition gives both.
#pragma once

#include <span>

namespace lc {

struct CurveMedian {
    double upright = 0;   // the element at the middle (index size / 2) of the sorted curve
    double inverted = 0;  // the same of the negated curve
};

// Both medians of a non-empty curve.
CurveMedian curveMedian(std::span<const float> curve);

}  // namespace lc
