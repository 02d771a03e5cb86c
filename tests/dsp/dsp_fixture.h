// SPDX-License-Identifier: GPL-3.0-or-later
// A program state prepared for one transform length, and the deterministic
// test signals the signal-processing tests feed it.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "app/program_state.h"
#include "acq/measurement_setup.h"

namespace lc::test {

// Parameters and buffers for a transform of n points at fs Hz: one pipe
// section, cross-correlation, unit gains, summation, rectangle window,
// the band over all bins and no excluded bands.
inline std::unique_ptr<ProgramState> makeState(uint32_t n, float fs) {
    auto st = std::make_unique<ProgramState>();
    TParameterStruct& pa = st->palaS;
    pa.uiberechpkte = n;
    uibereseg(pa);
    pa.frechfreq = fs;
    pa.ffreqinc = fs / float(n);
    pa.fzeitinc = 1.0f / fs;
    pa.fverstgelb = pa.fverstgruen = 1.0f;
    pa.iculispec = 0;
    pa.icurespec = int32_t(n / 2);
    pa.istauchkkf = 1;
    pa.izoomkkf = 1;
    pa.iendekkf = int32_t(n / 2);
    pa.ucsteuer[steuer::kShowCorrelation] = 1;
    st->KkkfS.iynul = st->KtopS.iynul = 100;
    arrayspei(*st, pa);
    st->fmitkor = 0.98f;
    return st;
}

// A field of a packed record as a plain value: test macros take their
// arguments by reference, which a packed field cannot give.
template <typename T>
constexpr T val(T x) {
    return x;
}

// Zero-mean Gaussian noise, the same for the same seed.
inline std::vector<double> noise(std::size_t count, uint32_t seed, double sigma = 300.0) {
    std::mt19937 gen(seed);
    std::normal_distribution<double> dist(0.0, sigma);
    std::vector<double> v(count);
    for (auto& x : v) x = dist(gen);
    return v;
}

// One block per channel: channel 2 hears the source `delay` samples after
// channel 1, each with its own extra noise; block means are taken.
inline void loadDelayedBlocks(ProgramState& st, int delay, uint32_t seed, double extraNoise = 0.0) {
    const std::size_t e = st.palaS.uieinlese;
    const std::size_t margin = 4096;
    const auto source = noise(e + 2 * margin, seed);
    const auto own1 = noise(e, seed + 1000, extraNoise);
    const auto own2 = noise(e, seed + 2000, extraNoise);
    double sum1 = 0, sum2 = 0;
    for (std::size_t i = 0; i < e; ++i) {
        st.ikanal1[i] = int32_t(std::lround(source[margin + i] + own1[i]));
        st.ikanal2[i] = int32_t(std::lround(source[margin + i - delay] + own2[i]));
        sum1 += st.ikanal1[i];
        sum2 += st.ikanal2[i];
    }
    st.fmittelwert1 = float(sum1 / double(e));
    st.fmittelwert2 = float(sum2 / double(e));
}

}  // namespace lc::test
