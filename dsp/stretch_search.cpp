// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/stretch_search.h"

#include <algorithm>
#include <cmath>

#include "dsp/curve_median.h"
#include "dsp/peak_precision.h"
#include "dsp/stretch_peaks.h"

namespace lc {
namespace {

// Peaks looked at for a candidate inside the stretch beside a sensor's.
constexpr std::size_t kCandidatePeaks = 8;

// The sensor's peak comes with its carrier's side lobes, which fall off
// away from it; the first maximum that rises again belongs to another
// source. Returns the distance (in samples, from `from` towards `step`)
// of that maximum, or the distance to the curve's end.
int32_t sideLobesEnd(std::span<const float> curve, int32_t from, int32_t step, int32_t limit) {
    float previous = curve[std::size_t(from)];
    for (int32_t i = from + step; i > 0 && i < limit; i += step) {
        const float v = curve[std::size_t(i)];
        if (v >= curve[std::size_t(i - 1)] && v >= curve[std::size_t(i + 1)]) {
            if (v > previous) return std::abs(i - from);
            previous = v;
        }
    }
    return int32_t(curve.size());
}

}  // namespace

int32_t stretchFirst(std::span<const float> curve, int32_t zero, double reachSamples) {
    const double reach = std::floor(std::max(reachSamples, 0.0) + kStretchSearchMarginSamples + 1e-6);
    (void)curve;
    return int32_t(std::max(0.0, double(zero) - reach));
}

int32_t stretchLast(std::span<const float> curve, int32_t zero, double reachSamples) {
    const double reach = std::floor(std::max(reachSamples, 0.0) + kStretchSearchMarginSamples + 1e-6);
    return int32_t(std::min(double(curve.size()) - 1.0, double(zero) + reach));
}

int32_t highestNear(std::span<const float> curve, double centre, double halfWidth, int32_t first, int32_t last) {
    const auto lo = int32_t(std::max(double(first), std::ceil(centre - halfWidth)));
    const auto hi = int32_t(std::min({double(last), double(curve.size()) - 1.0, std::floor(centre + halfWidth)}));
    int32_t best = std::clamp(int32_t(std::lround(centre)), first, last);
    for (int32_t i = lo; i <= hi; ++i)
        if (curve[std::size_t(i)] > curve[std::size_t(best)]) best = i;
    return best;
}

std::vector<float> invertedCurve(std::span<const float> curve) {
    std::vector<float> inverted(curve.size());
    for (std::size_t i = 0; i < curve.size(); ++i) inverted[i] = -curve[i];
    return inverted;
}

StretchSearch searchStretch(std::span<const float> curve, int32_t zero, double reachSamples) {
    StretchSearch result;
    if (curve.size() < 3 || !std::isfinite(reachSamples)) return result;
    for (float v : curve)
        if (!std::isfinite(v)) return result;
    const int32_t first = stretchFirst(curve, zero, reachSamples), last = stretchLast(curve, zero, reachSamples);
    if (first > last) return result;

    const CurveMedian medians = curveMedian(curve);
    const double baseline = medians.upright;
    float high = curve[std::size_t(first)], low = high;
    for (int32_t i = first; i <= last; ++i)
        high = std::max(high, curve[std::size_t(i)]), low = std::min(low, curve[std::size_t(i)]);
    result.inverted = baseline - double(low) > kInvertedPolarityMargin * (double(high) - baseline);

    std::vector<float> negated;
    if (result.inverted) negated = invertedCurve(curve);
    const std::span<const float> signedCurve = result.inverted ? std::span<const float>(negated) : curve;
    result.baseline = result.inverted ? medians.inverted : medians.upright;
    std::vector<CurvePeak> peaks = highestPeaksUnrefined(signedCurve, first, last, kCandidatePeaks, result.baseline);
    if (peaks.empty()) return result;
    result.found = true;
    result.index = peaks.front().index;

    // Strictly inside: more than kAtSensorSamples short of the travel time.
    // A peak's sub-sample maximum is found only when it is looked at: most
    // searches end at the first.
    const double inner = std::max(0.0, reachSamples) - kAtSensorSamples;
    std::vector<bool> refined(peaks.size(), false);
    const auto offset = [&](CurvePeak& p) {
        const std::size_t at = std::size_t(&p - peaks.data());
        if (!refined[at]) p.position = interpolatePeak(signedCurve, p.index), refined[at] = true;
        return p.position - double(zero);
    };
    const double top = offset(peaks.front());
    if (std::fabs(top) < inner) return result;
    result.sourceBeyondSensor = top > 0.0 ? 2 : 1;
    result.sensorPeakIndex = peaks.front().index;
    const int32_t inward = top > 0.0 ? -1 : 1;
    const int32_t lobes = sideLobesEnd(signedCurve, result.sensorPeakIndex, inward, int32_t(signedCurve.size()) - 1);
    for (CurvePeak& p : peaks)
        if (std::fabs(offset(p)) < inner && std::abs(p.index - result.sensorPeakIndex) >= lobes) {
            result.index = p.index;
            result.innerCandidate = true;
            break;
        }
    return result;
}

}  // namespace lc
