// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/curve_median.h"

#include <algorithm>
#include <vector>

namespace lc {

CurveMedian curveMedian(std::span<const float> curve) {
    CurveMedian m;
    if (curve.empty()) return m;
    std::vector<float> values(curve.begin(), curve.end());
    const std::size_t n = values.size();
    const auto middle = values.begin() + std::ptrdiff_t(n / 2);
    std::nth_element(values.begin(), middle, values.end());
    m.upright = *middle;
    // Negated and sorted, the element at n/2 is minus the one at n - 1 - n/2:
    // the middle itself for an odd count, the largest below it for an even one.
    m.inverted = n % 2 == 1 ? -double(*middle) : -double(*std::max_element(values.begin(), middle));
    return m;
}

}  // namespace lc
