// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation's loops in vectors of sixteen floats (eight doubles where
// the plain loops compute in double). Square roots and divisions set their
// pace; a vector of sixteen takes no longer than one of eight on this
// processor class. The last vector of a range is masked or overlaps the one
// before, so every value goes through the same operations. Built without contraction (see the build
// file): AVX-512 brings fused multiply-adds, which the plain loops do not use.
#include "dsp/evaluation_kernels.h"

#include "dsp/fft.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512vl,avx512dq")
// GCC 12's AVX-512 intrinsics fill the lanes they leave undefined from a
// self-initialised variable, which the uninitialised-use warnings report
// wherever one is inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace lc {

namespace {

// Lanes 0 .. count-1.
inline __mmask16 first16(std::size_t count) { return count >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << count) - 1); }

// The lanes of a range of `count` values stored in reversed order: the top
// ones.
inline __mmask16 last16(std::size_t count) {
    return count >= 16 ? __mmask16(0xFFFF) : __mmask16(~((1u << (16 - count)) - 1));
}

inline __m512 reversed(__m512 v) {
    return _mm512_permutexvar_ps(_mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0), v);
}

inline __m512d lower(__m512 v) { return _mm512_cvtps_pd(_mm512_castps512_ps256(v)); }
inline __m512d upper(__m512 v) { return _mm512_cvtps_pd(_mm512_extractf32x8_ps(v, 1)); }
inline __m512 joined(__m256 lo, __m256 hi) { return _mm512_insertf32x8(_mm512_castps256_ps512(lo), hi, 1); }

// float(sqrt(double(a) * double(b))), as the TOP weighting's divisor.
inline __m512 geometricMean(__m512 a, __m512 b) {
    const __m256 lo = _mm512_cvtpd_ps(_mm512_sqrt_pd(_mm512_mul_pd(lower(a), lower(b))));
    const __m256 hi = _mm512_cvtpd_ps(_mm512_sqrt_pd(_mm512_mul_pd(upper(a), upper(b))));
    return joined(lo, hi);
}

}  // namespace

bool coherenceBinsAvx512(const float* s12r, const float* s12i, const float* s1, const float* s2, std::size_t bins,
                         float* betrag, float* coherence, float* copy) {
    if (!FftPlan::avx512Available()) return false;
    const __m512d zero = _mm512_setzero_pd();
    for (std::size_t k = 0; k < bins; k += 8) {
        const std::size_t left = bins - k;
        const __mmask8 m = left >= 8 ? __mmask8(0xFF) : __mmask8((1u << left) - 1);
        const __m512d re = _mm512_cvtps_pd(_mm256_maskz_loadu_ps(m, s12r + k));
        const __m512d im = _mm512_cvtps_pd(_mm256_maskz_loadu_ps(m, s12i + k));
        const __m512d p = _mm512_add_pd(_mm512_mul_pd(re, re), _mm512_mul_pd(im, im));
        _mm256_mask_storeu_ps(betrag + k, m, _mm512_cvtpd_ps(_mm512_sqrt_pd(p)));
        const __m512d power = _mm512_mul_pd(_mm512_cvtps_pd(_mm256_maskz_loadu_ps(m, s1 + k)),
                                            _mm512_cvtps_pd(_mm256_maskz_loadu_ps(m, s2 + k)));
        // No power (a damaged file): 0.
        const __mmask8 usable = _mm512_cmp_pd_mask(power, zero, _CMP_GT_OQ);
        const __m256 gamma = _mm512_maskz_cvtpd_ps(usable, _mm512_div_pd(p, power));
        _mm256_mask_storeu_ps(coherence + k, m, gamma);
        _mm256_mask_storeu_ps(copy + k, m, gamma);
    }
    return true;
}

bool foldBothCurvesAvx512(const float* s12r, const float* s12i, const float* s1, const float* s2, uint32_t lo,
                          uint32_t hi, uint32_t n, float up, float* re, float* im) {
    if (!FftPlan::avx512Available()) return false;
    const __m512 scale = _mm512_set1_ps(up), zero = _mm512_setzero_ps();
    for (uint32_t b = lo; b < hi; b += 16) {
        const std::size_t left = hi - b;
        const __mmask16 m = first16(left);
        const __m512 ar = _mm512_maskz_loadu_ps(m, s12r + b), ai = _mm512_maskz_loadu_ps(m, s12i + b);
        const __m512 g = geometricMean(_mm512_maskz_loadu_ps(m, s1 + b), _mm512_maskz_loadu_ps(m, s2 + b));
        // A bin without power weighs nothing.
        const __mmask16 usable = _mm512_cmp_ps_mask(g, zero, _CMP_GT_OQ);
        const __m512 br = _mm512_mul_ps(_mm512_maskz_div_ps(usable, ar, g), scale);
        const __m512 bi = _mm512_mul_ps(_mm512_maskz_div_ps(usable, ai, g), scale);
        _mm512_mask_storeu_ps(re + b, m, _mm512_sub_ps(ar, bi));
        _mm512_mask_storeu_ps(im + b, m, _mm512_add_ps(ai, br));
        // Bins N - b - 15 .. N - b, lowest first.
        const __mmask16 mirror = last16(left);
        _mm512_mask_storeu_ps(re + n - b - 15, mirror, reversed(_mm512_add_ps(ar, bi)));
        _mm512_mask_storeu_ps(im + n - b - 15, mirror, reversed(_mm512_sub_ps(br, ai)));
    }
    return true;
}

bool lagWindowAvx512(const float* x, uint32_t n, float* fko, float scale) {
    const auto q = int32_t(n / 4), h = int32_t(n / 2);
    if (!FftPlan::avx512Available() || q + 1 < 16) return false;
    const __m512 s = _mm512_set1_ps(scale);
    const __m512i steps = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    for (int32_t next = 0; next <= q;) {
        // The last vector ends at lag q: it repeats some of the one before.
        const int32_t i = next + 16 <= q + 1 ? next : q + 1 - 16;
        next = i + 16;
        const __m512 pairs = _mm512_cvtepi32_ps(_mm512_add_epi32(_mm512_set1_epi32(h + 2 * i), steps));
        // fko[i ..] from lags q - i, q - i - 1, ..; fko[h - i], fko[h - i - 1], ..
        // from lags 3q + i, 3q + i + 1, ..
        const __m512 down = reversed(_mm512_loadu_ps(x + q - i - 15));
        _mm512_storeu_ps(fko + i, _mm512_div_ps(_mm512_mul_ps(down, s), pairs));
        const __m512 upward = _mm512_loadu_ps(x + 3 * q + i);
        _mm512_storeu_ps(fko + h - i - 15, reversed(_mm512_div_ps(_mm512_mul_ps(upward, s), pairs)));
    }
    return true;
}

}  // namespace lc

#pragma GCC diagnostic pop
#pragma GCC pop_options

#else

namespace lc {

bool coherenceBinsAvx512(const float*, const float*, const float*, const float*, std::size_t, float*, float*, float*) {
    return false;
}
bool foldBothCurvesAvx512(const float*, const float*, const float*, const float*, uint32_t, uint32_t, uint32_t, float,
                          float*, float*) {
    return false;
}
bool lagWindowAvx512(const float*, uint32_t, float*, float) { return false; }

}  // namespace lc

#endif
