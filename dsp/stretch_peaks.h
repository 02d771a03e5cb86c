// SPDX-License-Identifier: GPL-3.0-or-later
// The highest separate peaks of a correlation curve within a range of
// indices, so that a result can name the alternatives to its own peak.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lc {

struct CurvePeak {
    int32_t index = 0;          // whole-sample maximum
    double position = 0;        // sub-sample maximum
    double relativeHeight = 0;  // over the first peak's, both from the curve's median
};

// Up to `count` local maxima of `curve` within [first, last], highest
// first; a maximum inside the lobe of a higher one (where the curve stays
// above its median) is part of that peak and not listed.
std::vector<CurvePeak> highestPeaks(std::span<const float> curve, int32_t first, int32_t last, std::size_t count);
// The same peaks without their sub-sample maxima (position holds the
// index), for a caller that refines only the few it looks at.
std::vector<CurvePeak> highestPeaksUnrefined(std::span<const float> curve, int32_t first, int32_t last,
                                             std::size_t count);
// Both with the curve's median (curveMedian) given by a caller that has it.
std::vector<CurvePeak> highestPeaks(std::span<const float> curve, int32_t first, int32_t last, std::size_t count,
                                    double median);
std::vector<CurvePeak> highestPeaksUnrefined(std::span<const float> curve, int32_t first, int32_t last,
                                             std::size_t count, double median);

}  // namespace lc
