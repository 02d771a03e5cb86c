// SPDX-License-Identifier: GPL-3.0-or-later
// How exactly and how surely the highest peak of a correlation curve places
// the delay: its sub-sample position, a one-sigma uncertainty from the curve's
// own noise, and whether another peak comes close to it.
#pragma once

#include <cstdint>
#include <span>

#include "records/records.h"

namespace lc {

// A second peak at this fraction of the highest (or more) makes the result
// a guess between the two.
inline constexpr double kAmbiguousPeakFraction = 0.8;
// The uncertainty never falls below this many samples: what the
// interpolation itself can resolve on a curve of finite length.
inline constexpr double kInterpolationFloorSamples = 0.02;

struct PeakPrecision {
    bool flat = false;               // constant or not finite: the curve has no peak
    double position = 0;             // sub-sample index of the maximum
    double widthSamples = 0;         // the peak's curvature radius, sqrt(height / |c''|)
    double noiseToPeak = 0;          // RMS of the curve away from the peak over the peak's height
    double sigmaSamples = 0;         // one standard deviation of `position`
    double secondPeakRatio = 0;      // highest other peak over the peak (0 when there is none)
    bool ambiguous = false;          // secondPeakRatio >= kAmbiguousPeakFraction, or flat
    double neighbourCycleRatio = 0;  // the higher of the nearest maxima either side over the peak
    bool cycleAmbiguous = false;     // neighbourCycleRatio >= kAmbiguousPeakFraction
};

// The band-limited (windowed-sinc) value of `curve` at the fractional index `t`.
double interpolatedValue(std::span<const float> curve, double t);

// The maximum of the band-limited curve within one sample of `peak`.
double interpolatePeak(std::span<const float> curve, int32_t peak);

// Everything above for the peak at index `peak` of `curve`.
PeakPrecision peakPrecision(std::span<const float> curve, int32_t peak);
// The same with the curve's median (curveMedian) given by a caller that has it.
PeakPrecision peakPrecision(std::span<const float> curve, int32_t peak, double median);

// The leak position's uncertainty in metres from channel 1 for a delay
// uncertainty of `sigmaSeconds` around `delaySeconds` on the pipe of `pa`
// (the larger of the two one-sided changes, so an end of the stretch does
// not hide it).
float positionUncertainty(const TParameterStruct& pa, float delaySeconds, float sigmaSeconds);

}  // namespace lc
