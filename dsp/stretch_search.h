// SPDX-License-Identifier: GPL-3.0-or-later
// The peak of a correlation curve that a leak on the stretch can give. The
// search keeps to the delays the stretch allows (and one sample more), so
// a louder source beyond it does not take the result. Two sensors of
// opposite polarity (a wall accelerometer against a hydrophone) turn the
// leak's peak into a deep minimum: when the deepest minimum clearly
// outweighs the highest maximum, the inverted curve is searched. A peak at
// the whole stretch's travel time is what a source at or beyond a sensor
// gives (a pump, a valve); it is named, and the highest peak strictly
// inside the stretch is the leak's candidate.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lc {

// The deepest minimum wins the polarity when it lies this many times
// further below the curve's median than the highest maximum lies above it.
// A narrow band's upright peak has side lobes of nearly its own depth, and
// noise deepens one of them: on the generated scenes upright peaks reach
// 1.4 with a band of what both channels hear, inverted pairs 1.5 and more.
inline constexpr double kInvertedPolarityMargin = 1.45;
// The search reaches this many samples beyond the stretch's travel time.
inline constexpr double kStretchSearchMarginSamples = 1.0;
// A peak this close to the travel time (in samples) stands at a sensor.
inline constexpr double kAtSensorSamples = 2.0;

struct StretchSearch {
    bool found = false;            // the range holds a maximum of the (signed) curve above its median
    bool inverted = false;         // located on the inverted curve
    int32_t index = 0;             // whole-sample peak of the leak's candidate
    int sourceBeyondSensor = 0;    // 1 or 2: the highest peak stands at that sensor's end of the stretch
    int32_t sensorPeakIndex = -1;  // that peak, when there is one
    bool innerCandidate = false;   // a peak strictly inside the stretch is offered beside the sensor's
    double baseline = 0;           // the median of the curve searched (negated when inverted)
};

// Searches `curve` (zero delay at index `zero`; a positive delay towards
// the end of the curve places the source towards channel 2) within
// +-`reachSamples` + kStretchSearchMarginSamples of zero.
StretchSearch searchStretch(std::span<const float> curve, int32_t zero, double reachSamples);

// The first and last index the search covers.
int32_t stretchFirst(std::span<const float> curve, int32_t zero, double reachSamples);
int32_t stretchLast(std::span<const float> curve, int32_t zero, double reachSamples);

// The index of the highest value of `curve` within `halfWidth` of the
// fractional index `centre` and within [first, last].
int32_t highestNear(std::span<const float> curve, double centre, double halfWidth, int32_t first, int32_t last);

// `curve` negated, for the peak measures of an inverted result.
std::vector<float> invertedCurve(std::span<const float> curve);

}  // namespace lc
