// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/stretch_peaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "dsp/peak_precision.h"

namespace lc {
namespace {

// The peaks as found by ordering every maximum above the median, highest
// first and the earlier of equal ones first, then walking all of them.
std::vector<CurvePeak> peaksByFullSort(std::span<const float> curve, int32_t first, int32_t last, std::size_t count) {
    std::vector<CurvePeak> peaks;
    const auto size = int32_t(curve.size());
    // A window reaching past the curve is cut to it, so -5 to size + 5 becomes 0 to size - 1. An
    // empty curve gives last = -1 and returns here, before the median is read.
    first = std::max(first, int32_t(0));
    last = std::min(last, size - 1);
    if (first > last || count == 0) return peaks;
    std::vector<float> sorted(curve.begin(), curve.end());
    // The median is taken over the whole curve, not just the window; with an even size it is the
    // upper middle value, the third smallest of four.
    auto middle = sorted.begin() + std::ptrdiff_t(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    const double baseline = *middle;
    std::vector<int32_t> maxima;
    for (int32_t i = first; i <= last; ++i) {
        // Rising accepts equality and falling does not, so a plateau counts once, at its last
        // sample: 1, 2, 2, 1 marks index 2. A missing neighbour at either end of the curve counts
        // as lower.
        const bool rises = i == 0 || curve[std::size_t(i)] >= curve[std::size_t(i - 1)];
        const bool falls = i == size - 1 || curve[std::size_t(i)] > curve[std::size_t(i + 1)];
        if (rises && falls && double(curve[std::size_t(i)]) > baseline) maxima.push_back(i);
    }
    // Stability matters: maxima are collected by ascending index, so equal heights keep the
    // earlier one first.
    std::stable_sort(maxima.begin(), maxima.end(),
                     [&](int32_t a, int32_t b) { return curve[std::size_t(a)] > curve[std::size_t(b)]; });
    std::vector<std::pair<int32_t, int32_t>> lobes;
    for (int32_t at : maxima) {
        if (std::any_of(lobes.begin(), lobes.end(), [at](auto l) { return at >= l.first && at <= l.second; })) continue;
        // The lobe is the unbroken run above the median around the peak. It may extend outside the
        // window, and lower maxima inside it are skipped.
        int32_t left = at, right = at;
        while (left > 0 && double(curve[std::size_t(left - 1)]) > baseline) --left;
        while (right < size - 1 && double(curve[std::size_t(right + 1)]) > baseline) ++right;
        lobes.emplace_back(left, right);
        CurvePeak peak;
        peak.index = at;
        peak.position = interpolatePeak(curve, at);
        const double height = double(curve[std::size_t(at)]) - baseline;
        // The first peak kept is the highest and becomes the reference: over a median of 1,
        // heights 5 and 3 give 4/4 = 1 and 2/4 = 0.5.
        const double highest = peaks.empty() ? height : double(curve[std::size_t(peaks.front().index)]) - baseline;
        peak.relativeHeight = highest > 0.0 ? height / highest : 0.0;
        peaks.push_back(peak);
        if (peaks.size() == count) break;
    }
    return peaks;
}

// Noise, coarse steps that make equal maxima, and smooth lobes that hide
// many maxima inside one peak: the peaks are those of the full ordering.
TEST(StretchPeaks, TheHighestPeaksAreThoseOfTheFullOrdering) {
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 1.0);
    int compared = 0;
    for (int size : {3, 17, 256, 1000, 4096}) {
        for (double step : {0.0, 0.5, 2.0}) {
            for (double lobe : {0.0, 3.0, 40.0}) {
                std::vector<float> curve(static_cast<std::size_t>(size));
                for (int i = 0; i < size; ++i) {
                    double v = noise(random) + lobe * std::exp(-0.5 * std::pow((i - size / 3) / 20.0, 2.0));
                    // Rounding to multiples of the step creates ties: with 0.5, 1.3 becomes 1.5.
                    // Step 0 leaves the values alone and would otherwise divide by zero.
                    if (step > 0.0) v = step * std::round(v / step);
                    curve[std::size_t(i)] = float(v);
                }
                for (std::size_t count : {1u, 3u, 8u, 25u}) {
                    for (auto [first, last] :
                         {std::pair{0, size - 1}, std::pair{size / 4, size / 2}, std::pair{-5, size + 5}}) {
                        const auto expected = peaksByFullSort(curve, first, last, count);
                        const auto found = highestPeaks(curve, first, last, count);
                        // Must stop the test on a mismatch, since the loop below indexes both
                        // lists.
                        ASSERT_EQ(found.size(), expected.size()) << size << " " << step << " " << lobe << " " << count;
                        for (std::size_t k = 0; k < found.size(); ++k) {
                            EXPECT_EQ(found[k].index, expected[k].index);
                            // Compared exactly, without tolerance, so a change in the order of the
                            // arithmetic can fail here.
                            EXPECT_EQ(found[k].position, expected[k].position);
                            EXPECT_EQ(found[k].relativeHeight, expected[k].relativeHeight);
                        }
                        compared += int(found.size());
                    }
                }
            }
        }
    }
    // Two empty lists also agree, so this makes sure that many peaks were really compared.
    EXPECT_GT(compared, 1000);
}

}  // namespace
}  // namespace lc
