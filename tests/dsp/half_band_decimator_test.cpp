// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/half_band_decimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace lc {
namespace {

// Decimates `in`, pushed in pieces of the given sizes (cycled), then
// finished.
std::vector<float> decimate(const std::vector<float>& in, const std::vector<std::size_t>& pieces) {
    HalfBandDecimator d;
    std::vector<float> out(in.size() / 2 + 64);
    std::size_t made = 0, at = 0;
    for (std::size_t p = 0; at < in.size(); ++p) {
        const std::size_t n = std::min(pieces[p % pieces.size()], in.size() - at);
        made += d.push(in.data() + at, n, out.data() + made);
        at += n;
    }
    made += d.finish(out.data() + made);
    out.resize(made);
    return out;
}

// A sine at `cycles` of the output's Nyquist frequency (0 .. 2: up to the
// input's Nyquist frequency), sampled at the input rate.
std::vector<float> sine(double ofOutputNyquist, std::size_t n, double phase = 0.3) {
    std::vector<float> x(n);
    const double w = std::numbers::pi * ofOutputNyquist / 2.0;  // radians per input sample
    for (std::size_t i = 0; i < n; ++i) x[i] = float(std::sin(w * double(i) + phase));
    return x;
}

TEST(HalfBandDecimator, PassesThePassbandAndStopsTheStopband) {
    constexpr std::size_t n = 16000;
    // Away from both ends, where the filter's history is made of the signal.
    constexpr std::size_t from = 200, to = n / 2 - 200;
    for (double f : {0.0, 0.05, 0.2, 0.45, 0.7, 0.85}) {
        const auto in = sine(f, n);
        const auto out = decimate(in, {4096});
        ASSERT_EQ(out.size(), n / 2);
        // Passband: output m is input 2m, to within 1e-4 of the amplitude
        // (gain and phase both right, the filter's delay taken out).
        double worst = 0;
        for (std::size_t m = from; m < to; ++m) worst = std::max(worst, std::fabs(double(out[m]) - in[2 * m]));
        EXPECT_LT(worst, 1e-4) << "at " << f << " of the output's Nyquist frequency";
    }
    for (double f : {1.15, 1.3, 1.6, 1.9, 2.0}) {
        const auto out = decimate(sine(f, n, 1.1), {4096});
        double peak = 0;
        for (std::size_t m = from; m < to; ++m) peak = std::max(peak, std::fabs(double(out[m])));
        EXPECT_LT(20.0 * std::log10(peak + 1e-30), -85.0) << "at " << f << " of the output's Nyquist frequency";
    }
    // At the output's Nyquist frequency itself a half-band filter gives half.
    const auto half = decimate(sine(1.0, n, std::numbers::pi / 2), {4096});
    double peak = 0;
    for (std::size_t m = from; m < to; ++m) peak = std::max(peak, std::fabs(double(half[m])));
    EXPECT_NEAR(peak, 0.5, 1e-3);
}

TEST(HalfBandDecimator, TapsAreAHalfBandFilter) {
    HalfBandDecimator d;
    double sum = 0;
    for (int t = -60; t <= 60; ++t) {
        sum += d.tap(t);
        EXPECT_EQ(d.tap(t), d.tap(-t));
        if (t != 0 && t % 2 == 0) {
            EXPECT_EQ(d.tap(t), 0.0) << t;
        }
        if (std::abs(t) > 2 * HalfBandDecimator::kPairs - 1) {
            EXPECT_EQ(d.tap(t), 0.0) << t;
        }
    }
    EXPECT_NEAR(sum, 1.0, 1e-6);
}

TEST(HalfBandDecimator, PiecesOfAnySizeGiveTheSameStream) {
    std::mt19937 random(3);
    std::normal_distribution<float> noise(0.0f, 0.2f);
    for (std::size_t n :
         {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(47), std::size_t(95), std::size_t(5001)}) {
        std::vector<float> in(n);
        for (auto& x : in) x = noise(random);
        const auto whole = decimate(in, {n + 1});
        EXPECT_EQ(whole.size(), (n + 1) / 2) << n;
        EXPECT_EQ(decimate(in, {1}), whole) << n;
        EXPECT_EQ(decimate(in, {3, 1, 64, 7, 1000}), whole) << n;
    }
}

}  // namespace
}  // namespace lc
