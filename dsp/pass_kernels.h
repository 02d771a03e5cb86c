// SPDX-License-Identifier: GPL-3.0-or-later
// The per-bin work of one pass, shared by the plain loop and the AVX2 loop
// so that both give the same results to the bit.
#pragma once

#include <cstdint>

namespace lc {

// Separates the two channel spectra of z = x1 + i x2 (bins k and N - k) for
// k = first .. last, refers them to the amplifier input and adds them to the
// accumulated spectra, each sum weighted after the addition (weight 1 when
// summing).
struct PassSpectra {
    const float* zr;
    const float* zi;
    uint32_t n;
    float gelb, gruen, weight;
    float* s1;
    float* s2;
    float* s12r;
    float* s12i;
};

// The amplifier gains are taken out by multiplying with their reciprocals:
// a division per value would take longer than all the rest of the bin.
inline float reciprocal(float gain) { return 1.0f / gain; }

inline void accumulateBins(const PassSpectra& p, uint32_t first, uint32_t last) {
    const float toYellow = reciprocal(p.gelb), toGreen = reciprocal(p.gruen);
    for (uint32_t k = first; k <= last; ++k) {
        const uint32_t j = p.n - k;
        // Twice the spectra of channel 1 (a + ib) and channel 2 (c + id).
        const float a = (p.zr[k] + p.zr[j]) * toYellow;
        const float b = (p.zi[k] - p.zi[j]) * toYellow;
        const float c = (p.zi[k] + p.zi[j]) * toGreen;
        const float d = (p.zr[j] - p.zr[k]) * toGreen;
        p.s12r[k] = (p.s12r[k] + (a * c + b * d)) * p.weight;  // conj(X1) X2
        p.s12i[k] = (p.s12i[k] + (a * d - b * c)) * p.weight;
        p.s1[k] = (p.s1[k] + (a * a + b * b)) * p.weight;
        p.s2[k] = (p.s2[k] + (c * c + d * d)) * p.weight;
    }
}

// All bins 0 .. N/2 in vectors of eight where the processor has AVX2;
// returns false (doing nothing) where it has not.
bool accumulateBinsAvx2(const PassSpectra& p);
// The same sixteen bins at a time where it has AVX-512.
bool accumulateBinsAvx512(const PassSpectra& p);

// to[i] = float(from[i]) - mean for i < count, as datinreal, where the
// processor has AVX-512; false (doing nothing) where it has not.
bool samplesToFloatAvx512(const int32_t* from, uint32_t count, float mean, float* to);

}  // namespace lc
