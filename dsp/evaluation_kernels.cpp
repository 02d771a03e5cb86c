// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/evaluation_kernels.h"

#include <cmath>
#include <cstddef>

#include "dsp/vector_clones.h"

namespace lc {

LC_VECTOR_CLONES void coherenceBins(const float* __restrict s12r, const float* __restrict s12i,
                                    const float* __restrict s1, const float* __restrict s2, std::size_t bins,
                                    float* __restrict betrag, float* __restrict coherence, float* __restrict copy) {
    for (std::size_t k = 0; k < bins; ++k) {
        const double re = s12r[k], im = s12i[k];
        const double p = re * re + im * im;
        betrag[k] = float(std::sqrt(p));
        const double power = double(s1[k]) * double(s2[k]);
        const double ratio = p / power;                         // computed first, chosen after: vectorises
        const float gamma = power > 0.0 ? float(ratio) : 0.0f;  // no power: a damaged file
        coherence[k] = gamma;
        copy[k] = gamma;
    }
}

LC_VECTOR_CLONES void foldBothCurves(const float* __restrict s12r, const float* __restrict s12i,
                                     const float* __restrict s1, const float* __restrict s2, uint32_t lo, uint32_t hi,
                                     uint32_t n, float up, float* __restrict re, float* __restrict im) {
    // Mirror bins through pointers that count down, which vectorises.
    float* __restrict reMirror = re + n;
    float* __restrict imMirror = im + n;
    for (std::ptrdiff_t b = lo; b < std::ptrdiff_t(hi); ++b) {
        const float ar = s12r[b], ai = s12i[b];
        float tr, ti;
        topWeighted(ar, ai, s1[b], s2[b], tr, ti);
        const float br = tr * up, bi = ti * up;
        re[b] = ar - bi, im[b] = ai + br;
        reMirror[-b] = ar + bi, imMirror[-b] = br - ai;
    }
}

LC_VECTOR_CLONES void lagWindow(const float* __restrict x, uint32_t n, float* __restrict fko, float scale) {
    const auto q = int32_t(n / 4), h = int32_t(n / 2);
    const float* down = x + q;    // lags q, q-1, .., 0
    const float* up = x + 3 * q;  // lags 3q, .., n
    // Two loops: both halves write element q (with the same value), and
    // one loop writing both ends could not run in vectors.
    for (int32_t i = 0; i <= q; ++i) fko[i] = down[-i] * scale / float(h + 2 * i);
    float* back = fko + h;  // fko[h - i]
    for (int32_t i = 0; i <= q; ++i) back[-i] = up[i] * scale / float(h + 2 * i);
}

}  // namespace lc
