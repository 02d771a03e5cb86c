// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cbsim/pipe_noise.h"

#include <cmath>
#include <numbers>

namespace cbsim {
namespace {

// Windowed-sinc low-pass (Blackman window) with unit noise gain: the sum of
// the squared taps is 1, so white noise of unit rms stays of unit rms.
std::vector<double> lowPassTaps(double rate, double band) {
    const double cutoff = band / rate;  // cycles per sample
    // Three cutoff periods to each side: 1000 Hz at 8000 Hz gives a cutoff of 0.125, half = 24 and
    // 49 taps. The caller only passes bands below half the rate, so half is at least 7 and the
    // division by it below is defined.
    const int half = int(std::ceil(3.0 / cutoff));
    std::vector<double> taps(std::size_t(2 * half + 1));
    double energy = 0.0;
    for (int i = -half; i <= half; ++i) {
        const double x = 2.0 * cutoff * i;
        // The limit at the centre is 1; the formula itself would divide zero by zero.
        const double sinc = i == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        const double phase = std::numbers::pi * (i + half) / half;
        const double window = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
        double& tap = taps[std::size_t(i + half)];
        tap = sinc * window;
        energy += tap * tap;
    }
    for (double& tap : taps) tap /= std::sqrt(energy);
    return taps;
}

}  // namespace

std::vector<double> pipeNoise(std::mt19937& random, std::size_t count, double rate, double band) {
    std::normal_distribution<double> gauss(0.0, 1.0);
    // The negated comparisons also send a NaN band or rate to the white branch.
    const bool white = !(band > 0.0) || !(rate > 0.0) || band >= 0.5 * rate;
    if (white) {
        std::vector<double> noise(count);
        for (double& x : noise) x = gauss(random);
        return noise;
    }
    const std::vector<double> taps = lowPassTaps(rate, band);
    // Each output value needs a full set of taps, hence the additional inputs: the first sample
    // already has the full rms, with no run-in.
    std::vector<double> source(count + taps.size() - 1);
    for (double& x : source) x = gauss(random);
    std::vector<double> noise(count, 0.0);
    for (std::size_t t = 0; t < count; ++t) {
        double sum = 0.0;
        // The taps are symmetric, so running forward through the source equals a convolution.
        for (std::size_t j = 0; j < taps.size(); ++j) sum += taps[j] * source[t + j];
        noise[t] = sum;
    }
    return noise;
}

}  // namespace cbsim
