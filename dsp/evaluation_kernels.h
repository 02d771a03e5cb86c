// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation's loops over bins and lags: the plain loops (in vectors of
// eight where the processor has AVX2) and the same in vectors of sixteen where
// it has AVX-512. Each AVX-512 loop does what the plain loop of the same name
// does, value by value in the same operations and without fused
// multiply-adds, so that both give the same floats; each returns false,
// doing nothing, where AVX-512 is missing.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace lc {

// The TOP weighting of one bin: the cross spectrum x divided by the geometric
// mean of both power spectra, in double because the product of two large
// power spectra overflows a float. Divided first and chosen after, so that
// loops over it vectorise; a bin without power (a damaged file) weighs
// nothing instead of giving a NaN.
[[gnu::always_inline]] inline void topWeighted(float xr, float xi, float s1, float s2, float& wr, float& wi) {
    const float g = float(std::sqrt(double(s1) * double(s2)));
    const float r = xr / g, i = xi / g;
    const bool usable = g > 0.0f;
    wr = usable ? r : 0.0f;
    wi = usable ? i : 0.0f;
}

// Magnitude and coherence per bin, in double: the squares of long
// accumulations overflow a float.
void coherenceBins(const float* s12r, const float* s12i, const float* s1, const float* s2, std::size_t bins,
                   float* betrag, float* coherence, float* copy);

// Z = Xkkf + i up Xtop at bins lo..hi-1 and its mirror, rectangle window.
void foldBothCurves(const float* s12r, const float* s12i, const float* s1, const float* s2, uint32_t lo, uint32_t hi,
                    uint32_t n, float up, float* re, float* im);

// Lag window: each lag divided by twice the number of sample pairs that
// overlap at it in a block of N/2 samples. x holds N + 1 values with
// x[N] = x[0]; `scale` is a power of two (1 for a curve of its own).
void lagWindow(const float* x, uint32_t n, float* fko, float scale);

// Magnitude and coherence of `bins` bins, in double.
bool coherenceBinsAvx512(const float* s12r, const float* s12i, const float* s1, const float* s2, std::size_t bins,
                         float* betrag, float* coherence, float* copy);

// Z = Xkkf + i up Xtop at bins lo..hi-1 and its mirror N - b.
bool foldBothCurvesAvx512(const float* s12r, const float* s12i, const float* s1, const float* s2, uint32_t lo,
                          uint32_t hi, uint32_t n, float up, float* re, float* im);

// The lag window of one curve: x holds N + 1 values, fko receives N/2 + 1.
bool lagWindowAvx512(const float* x, uint32_t n, float* fko, float scale);

}  // namespace lc
