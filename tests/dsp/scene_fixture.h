// SPDX-License-Identifier: GPL-3.0-or-later
// Generated leak scenes run through the engine's passes: band-limited leak
// noise that reaches channel 2 a fractional number of samples after
// channel 1, each channel with its own gain and sensor noise, optional
// tones common to both channels and loud bursts on one of them.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "app/program_state.h"
#include "dsp/correlation.h"
#include "dsp/pass_groups.h"
#include "dsp/spectra.h"
#include "tests/dsp/dsp_fixture.h"

namespace lc::test {

struct Tone {
    double hz;
    double amplitude;  // relative to the leak noise's RMS
};

struct Scene {
    double lowHz = 0, highHz = 0;  // leak noise band; high 0: white
    double delaySamples = 0;       // channel 2 behind channel 1
    double snrDb = 10;             // leak noise over each channel's sensor noise
    double gain2 = 1;              // channel 2 over channel 1
    std::vector<Tone> tones;       // common to both channels, in phase
    uint32_t seed = 1;
};

// A two-pole band-pass (or, with high 0, nothing) over white noise.
inline std::vector<double> leakNoise(const Scene& s, double fs, std::size_t count, std::mt19937& random) {
    std::normal_distribution<double> gauss;
    std::vector<double> x(count);
    for (auto& v : x) v = gauss(random);
    if (s.highHz <= 0) return x;
    // Two cascaded band-pass sections at the band's geometric centre.
    const double centre = std::sqrt(std::max(s.lowHz, 1.0) * s.highHz);
    const double q = centre / (s.highHz - s.lowHz);
    const double w0 = 2 * std::numbers::pi * centre / fs, alpha = std::sin(w0) / (2 * q);
    const double a0 = 1 + alpha, b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w0) / a0, a2 = (1 - alpha) / a0;
    for (int pass = 0; pass < 2; ++pass) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (auto& v : x) {
            const double y = b0 * v + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = v, y2 = y1, y1 = y;
            v = y;
        }
    }
    double power = 0;
    for (double v : x) power += v * v;
    const double scale = 1.0 / std::sqrt(power / double(count));
    for (auto& v : x) v *= scale;
    return x;
}

// x delayed by d samples (fractional) with a Lanczos-windowed sinc.
inline double delayedSample(const std::vector<double>& x, std::ptrdiff_t i, double d) {
    constexpr int kTaps = 32;
    const auto whole = std::ptrdiff_t(std::floor(d));
    const double frac = d - double(whole);
    double sum = 0;
    for (int k = -kTaps; k <= kTaps; ++k) {
        const std::ptrdiff_t at = i - whole - k;
        if (at < 0 || at >= std::ptrdiff_t(x.size())) continue;
        const double t = double(k) - frac;
        const double w = std::fabs(t) < 1e-12
                             ? 1.0
                             : std::sin(std::numbers::pi * t) / (std::numbers::pi * t) *
                                   std::sin(std::numbers::pi * t / (kTaps + 1)) / (std::numbers::pi * t / (kTaps + 1));
        sum += x[std::size_t(at)] * w;
    }
    return sum;
}

// Both channels of `frames` samples in A/D-like units.
struct ScenePair {
    std::vector<int32_t> ch1, ch2;
};

inline ScenePair sceneSamples(const Scene& s, double fs, std::size_t frames) {
    std::mt19937 random(s.seed);
    std::normal_distribution<double> gauss;
    const std::size_t margin = std::size_t(std::fabs(s.delaySamples)) + 64;
    const auto leak = leakNoise(s, fs, frames + 2 * margin, random);
    const double noise = std::pow(10.0, -s.snrDb / 20.0);
    constexpr double kScale = 300.0;
    ScenePair pair;
    pair.ch1.resize(frames);
    pair.ch2.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        double tone = 0;
        for (const Tone& t : s.tones)
            tone += t.amplitude * std::numbers::sqrt2 * std::sin(2 * std::numbers::pi * t.hz * double(i) / fs + 0.3);
        const double a = leak[i + margin] + tone + noise * gauss(random);
        const double b = s.gain2 * (delayedSample(leak, std::ptrdiff_t(i + margin), s.delaySamples) + tone) +
                         s.gain2 * noise * gauss(random);
        pair.ch1[i] = int32_t(std::lround(kScale * a));
        pair.ch2[i] = int32_t(std::lround(kScale * b));
    }
    return pair;
}

// The passes of the scene accumulated in `st` (made by makeState), one
// block of N/2 samples after the other; `groups` captures them as they come.
inline void accumulateScene(ProgramState& st, const ScenePair& pair, int passes, PassGroups* groups = nullptr) {
    TParameterStruct& pa = st.palaS;
    const std::size_t block = pa.uiberechd2;
    for (int p = 0; p < passes; ++p) {
        double sum1 = 0, sum2 = 0;
        for (std::size_t i = 0; i < block; ++i) {
            st.ikanal1[i] = pair.ch1[std::size_t(p) * block + i];
            st.ikanal2[i] = pair.ch2[std::size_t(p) * block + i];
            sum1 += st.ikanal1[i];
            sum2 += st.ikanal2[i];
        }
        st.fmittelwert1 = float(sum1 / double(block));
        st.fmittelwert2 = float(sum2 / double(block));
        datwan(st, pa);
        fftloop(st, pa);
        ++pa.imittelungen;
        if (groups) groups->capture(st, pa);
    }
}

}  // namespace lc::test
