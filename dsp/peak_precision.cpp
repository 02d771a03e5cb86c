// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/peak_precision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "dsp/curve_median.h"
#include "dsp/leak_position.h"

namespace lc {
namespace {

// Half-width of the Lanczos kernel in samples: wide enough that the
// truncated sinc places the maximum of a narrow peak to a few thousandths of
// a sample, short enough to stay cheap.
constexpr int kKernelHalfWidth = 16;
// Closer to a tap than this (in samples), the interpolation is the tap.
constexpr double kExactTapTolerance = 1e-9;


// cos and sin of pi j / W for the taps' offsets j = -W .. W - 1 (index j + W).
struct WindowTurns {
    std::array<double, 2 * kKernelHalfWidth> c, s;
};
const WindowTurns& windowTurns() {
    static const WindowTurns turns = [] {
        WindowTurns t;
        for (int i = 0; i < 2 * kKernelHalfWidth; ++i) {
            const double angle = std::numbers::pi * double(i - kKernelHalfWidth) / kKernelHalfWidth;
            t.c[std::size_t(i)] = std::cos(angle);
            t.s[std::size_t(i)] = std::sin(angle);
        }
        return t;
    }();
    return turns;
}


}  // namespace

double interpolatedValue(std::span<const float> curve, double t) {
    const auto size = std::ptrdiff_t(curve.size());
    const double whole = std::floor(t);
    const auto base = std::ptrdiff_t(whole);
    // The phase is taken from t - floor(t), which is exact: sin(pi t) of the
    // full index loses digits that t - k near a tap does not have.
    const double phase = t - whole;
    if (phase < kExactTapTolerance) return base >= 0 && base < size ? double(curve[std::size_t(base)]) : 0.0;
    if (1.0 - phase < kExactTapTolerance)
        return base + 1 >= 0 && base + 1 < size ? double(curve[std::size_t(base + 1)]) : 0.0;
    // sin(pi (t - k)) = (-1)^(base - k) sin(pi phase): one sine for every
    // tap. The window's angle pi (phase + j) / W for j = base - k steps by
    // whole turns of pi / W: its sine from those of the phase's angle and of
    // the step's multiples, two sines for all taps.
    const double sinPhase = std::sin(std::numbers::pi * phase);
    const double windowAngle = std::numbers::pi * phase / kKernelHalfWidth;
    const double sinWindow = std::sin(windowAngle), cosWindow = std::cos(windowAngle);
    const WindowTurns& turns = windowTurns();
    double sum = 0.0;
    for (std::ptrdiff_t k = base - kKernelHalfWidth + 1; k <= base + kKernelHalfWidth; ++k) {
        if (k < 0 || k >= size) continue;
        const double x = phase + double(base - k);  // exact: small integers plus the phase
        const double sinPiX = ((base - k) % 2 == 0 ? sinPhase : -sinPhase);
        const auto j = std::size_t(base - k + kKernelHalfWidth);
        const double window = (sinWindow * turns.c[j] + cosWindow * turns.s[j]) /
                              (std::numbers::pi * (x / kKernelHalfWidth));
        const double weight = sinPiX / (std::numbers::pi * x) * window;
        sum += double(curve[std::size_t(k)]) * weight;
    }
    return sum;
}

// A parabola through three samples misplaces the narrow peak of broadband
// noise by up to a tenth of a sample (its top is a sinc, not a parabola).
// The correlation is band-limited, so its samples determine the curve in
// between: the maximum of the windowed-sinc interpolation is found by a coarse
// scan of +-1 sample and a golden-section refinement.
double interpolatePeak(std::span<const float> curve, int32_t peak) {
    if (curve.empty()) return 0.0;
    const double last = double(curve.size() - 1);
    const double lo = std::max(0.0, double(peak) - 1.0), hi = std::min(last, double(peak) + 1.0);
    constexpr double kStep = 0.1;
    double best = std::clamp(double(peak), lo, hi), bestValue = interpolatedValue(curve, best);
    // Every point of the scan from lo, not by adding the step up: the sum
    // would stop a hair short of the taps.
    const int steps = int(std::lround((hi - lo) / kStep));
    for (int i = 0; i <= steps; ++i) {
        const double t = std::min(hi, lo + double(i) * kStep);
        const double v = interpolatedValue(curve, t);
        if (v > bestValue) best = t, bestValue = v;
    }
    double a = std::max(lo, best - kStep), b = std::min(hi, best + kStep);
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double c = b - g * (b - a), d = a + g * (b - a);
    double fc = interpolatedValue(curve, c), fd = interpolatedValue(curve, d);
    for (int i = 0; i < 24; ++i) {  // the interval shrinks below 1e-5 samples
        if (fc > fd) {
            b = d, d = c, fd = fc;
            c = b - g * (b - a);
            fc = interpolatedValue(curve, c);
        } else {
            a = c, c = d, fc = fd;
            d = a + g * (b - a);
            fd = interpolatedValue(curve, d);
        }
    }
    const double refined = (a + b) / 2.0;
    return interpolatedValue(curve, refined) >= bestValue ? refined : best;
}

namespace {

// peakPrecision, with the curve's median where the caller has it (null:
// found here, once the curve is known to have a peak).
PeakPrecision precisionOf(std::span<const float> curve, int32_t peak, const double* median) {
    PeakPrecision p;
    p.position = peak;
    p.sigmaSamples = std::numeric_limits<double>::infinity();
    p.flat = true;
    p.ambiguous = true;
    const auto size = int32_t(curve.size());
    if (size < 3 || peak < 0 || peak >= size) return p;
    float low = curve[0], high = curve[0];
    for (float v : curve) {
        if (!std::isfinite(v)) return p;
        low = std::min(low, v), high = std::max(high, v);
    }
    if (double(high) - double(low) <= 1e-6 * std::max(std::fabs(double(high)), std::fabs(double(low)))) return p;

    // Heights count from the curve's median, its level away from any peak.
    const double baseline = median ? *median : curveMedian(curve).upright;
    const double top = double(curve[std::size_t(peak)]) - baseline;
    if (!(top > 0.0)) return p;
    p.flat = false;

    // The peak's own lobe reaches to where the curve first falls to the
    // baseline on either side; the rest of the curve is the noise.
    int32_t left = peak, right = peak;
    while (left > 0 && curve[std::size_t(left - 1)] > baseline) --left;
    while (right < size - 1 && curve[std::size_t(right + 1)] > baseline) ++right;
    double squares = 0.0, second = -std::numeric_limits<double>::infinity();
    int32_t outside = 0;
    for (int32_t i = 0; i < size; ++i) {
        if (i >= left - 1 && i <= right + 1) continue;
        const double v = double(curve[std::size_t(i)]) - baseline;
        squares += v * v;
        ++outside;
        const bool risesTo = i == 0 || curve[std::size_t(i)] >= curve[std::size_t(i - 1)];
        const bool fallsFrom = i == size - 1 || curve[std::size_t(i)] >= curve[std::size_t(i + 1)];
        if (risesTo && fallsFrom) second = std::max(second, v);
    }

    p.position = interpolatePeak(curve, peak);
    const double height = interpolatedValue(curve, p.position) - baseline;
    constexpr double h = 0.25;
    const double curvature = (interpolatedValue(curve, p.position + h) - 2.0 * (height + baseline) +
                              interpolatedValue(curve, p.position - h)) /
                             (h * h);
    p.widthSamples = curvature < 0.0 ? std::sqrt(height / -curvature) : 1.0;
    p.noiseToPeak = outside > 0 ? std::sqrt(squares / outside) / height : 0.0;
    // Noise of slope n' moves the top of a peak of curvature c'' by n'/c''.
    // The correlation's noise has the peak's own bandwidth, so n' ~ noise /
    // width and c'' = height / width^2: sigma = width * noise / height. The
    // estimate scatters up to sqrt(2) times more at the peak than away from
    // it (the signal adds its own variance there), which the factor covers.
    const double fromNoise = std::numbers::sqrt2 * p.widthSamples * p.noiseToPeak;
    p.sigmaSamples = std::hypot(fromNoise, kInterpolationFloorSamples);
    p.secondPeakRatio = std::isfinite(second) ? std::max(0.0, second / top) : 0.0;
    p.ambiguous = p.secondPeakRatio >= kAmbiguousPeakFraction;
    // A narrow band's correlation is a carrier under a wide envelope: the
    // next cycle either side may stand nearly as high, and the ± then holds
    // only for the cycle chosen.
    for (const int32_t step : {-1, 1}) {
        int32_t i = peak;
        while (i + step > 0 && i + step < size - 1 && curve[std::size_t(i + step)] <= curve[std::size_t(i)]) i += step;
        while (i + step >= 0 && i + step < size && curve[std::size_t(i + step)] > curve[std::size_t(i)]) i += step;
        if (i == peak) continue;
        p.neighbourCycleRatio = std::max(p.neighbourCycleRatio, (double(curve[std::size_t(i)]) - baseline) / top);
    }
    p.cycleAmbiguous = p.neighbourCycleRatio >= kAmbiguousPeakFraction;
    return p;
}

}  // namespace

PeakPrecision peakPrecision(std::span<const float> curve, int32_t peak) { return precisionOf(curve, peak, nullptr); }

PeakPrecision peakPrecision(std::span<const float> curve, int32_t peak, double median) {
    return precisionOf(curve, peak, &median);
}

float positionUncertainty(const TParameterStruct& pa, float delaySeconds, float sigmaSeconds) {
    const float at = leakposition(pa, delaySeconds).fd1;
    const float later = leakposition(pa, delaySeconds + sigmaSeconds).fd1;
    const float earlier = leakposition(pa, delaySeconds - sigmaSeconds).fd1;
    return std::max(std::fabs(later - at), std::fabs(at - earlier));
}

}  // namespace lc
