// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/stretch_peaks.h"

#include <algorithm>
#include <cmath>

#include "dsp/curve_median.h"
#include "dsp/peak_precision.h"

namespace lc {

namespace {

// Whether the peaks can be searched: a range, a count, finite values.
bool searchable(std::span<const float> curve, int32_t& first, int32_t& last, std::size_t count) {
    // The range is clamped in place, so the caller goes on with the clamped bounds; an empty curve
    // gives last = -1 and fails the next test.
    first = std::max(first, int32_t(0));
    last = std::min(last, int32_t(curve.size()) - 1);
    if (first > last || count == 0) return false;
    // The whole curve is tested, not just the range, because the lobes are followed beyond it; a
    // NaN would also break the strict order the sort needs.
    return std::all_of(curve.begin(), curve.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

std::vector<CurvePeak> highestPeaks(std::span<const float> curve, int32_t first, int32_t last, std::size_t count) {
    // Tested before the median is taken, so curveMedian gets neither an empty curve nor one with
    // non-finite values.
    if (!searchable(curve, first, last, count)) return {};
    return highestPeaks(curve, first, last, count, curveMedian(curve).upright);
}

std::vector<CurvePeak> highestPeaksUnrefined(std::span<const float> curve, int32_t first, int32_t last,
                                             std::size_t count) {
    if (!searchable(curve, first, last, count)) return {};
    return highestPeaksUnrefined(curve, first, last, count, curveMedian(curve).upright);
}

std::vector<CurvePeak> highestPeaks(std::span<const float> curve, int32_t first, int32_t last, std::size_t count,
                                    double median) {
    std::vector<CurvePeak> peaks = highestPeaksUnrefined(curve, first, last, count, median);
    // Only the position is refined: order, index and relative height stay those of the samples.
    for (CurvePeak& peak : peaks) peak.position = interpolatePeak(curve, peak.index);
    return peaks;
}

std::vector<CurvePeak> highestPeaksUnrefined(std::span<const float> curve, int32_t first, int32_t last,
                                             std::size_t count, double median) {
    std::vector<CurvePeak> peaks;
    const auto size = int32_t(curve.size());
    if (!searchable(curve, first, last, count)) return peaks;
    const double baseline = median;

    std::vector<int32_t> maxima;
    for (int32_t i = first; i <= last; ++i) {
        // Of a flat top the last sample counts: 1, 3, 3, 2 gives index 2. Neighbours outside the
        // range are still compared, so a slope cut off by the range is no maximum, while an end of
        // the curve itself can be one.
        const bool rises = i == 0 || curve[std::size_t(i)] >= curve[std::size_t(i - 1)];
        const bool falls = i == size - 1 || curve[std::size_t(i)] > curve[std::size_t(i + 1)];
        if (rises && falls && double(curve[std::size_t(i)]) > baseline) maxima.push_back(i);
    }
    // The maxima are taken highest first, the earlier of two equal ones
    // first; only the few the lobes leave are needed, so they are put in
    // order a stretch at a time (a strict order: any sort gives the same).
    const auto higher = [&](int32_t a, int32_t b) {
        const float va = curve[std::size_t(a)], vb = curve[std::size_t(b)];
        return va > vb || (va == vb && a < b);
    };
    // With count 3 and 100 maxima, 12 are ordered at first, then 24, 48 and the last 16.
    std::size_t ordered = 0, stretch = 4 * std::min(count, maxima.size());

    struct Lobe {
        int32_t left, right;
    };
    std::vector<Lobe> lobes;
    for (std::size_t next = 0; next < maxima.size(); ++next) {
        if (next == ordered) {
            const std::size_t end = std::min(maxima.size(), ordered + stretch);
            std::partial_sort(maxima.begin() + std::ptrdiff_t(ordered), maxima.begin() + std::ptrdiff_t(end),
                              maxima.end(), higher);
            ordered = end, stretch *= 2;
        }
        const int32_t at = maxima[next];
        const bool inside = std::any_of(lobes.begin(), lobes.end(),
                                        [at](const Lobe& l) { return at >= l.left && at <= l.right; });
        if (inside) continue;
        // A lobe is the unbroken run above the baseline, and it yields one peak. With baseline 1,
        // the curve 0, 3, 2, 5, 0 gives the 5 with lobe 1 to 3, and the 3 is then skipped as
        // inside it.
        int32_t left = at, right = at;
        while (left > 0 && double(curve[std::size_t(left - 1)]) > baseline) --left;
        while (right < size - 1 && double(curve[std::size_t(right + 1)]) > baseline) ++right;
        lobes.push_back({left, right});
        CurvePeak peak;
        peak.index = at;
        peak.position = at;
        const double height = double(curve[std::size_t(at)]) - baseline;
        // The first peak taken is the highest in the range and its own reference, so it gets 1;
        // with baseline 2, peaks of 10 and 6 get 1 and 4 / 8 = 0.5.
        const double highest = peaks.empty() ? height : double(curve[std::size_t(peaks.front().index)]) - baseline;
        peak.relativeHeight = highest > 0.0 ? height / highest : 0.0;
        peaks.push_back(peak);
        if (peaks.size() == count) break;
    }
    return peaks;
}

}  // namespace lc
