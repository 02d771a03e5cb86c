// SPDX-License-Identifier: GPL-3.0-or-later
// The pass accumulation sixteen bins at a time, as the AVX2 loop: the
// mirrored bins N - k are loaded and reversed; plain multiplies and adds in
// the order of the scalar loop. The multiplies set the pace, and a vector of
// sixteen takes no longer than one of eight. Built without contraction (see
// the build file): AVX-512 brings fused multiply-adds, which would change
// the results. Also the blocks' samples to floats, sixteen at a time.
#include "dsp/fft.h"
#include "dsp/pass_kernels.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>

namespace lc {

#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512vl,avx512dq")
// GCC 12's AVX-512 intrinsics fill the lanes they leave undefined from a
// self-initialised variable, which the uninitialised-use warnings report
// wherever one is inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace {

void accumulateVectors16(const PassSpectra& p, uint32_t count) {
    // In locals: the compiler cannot tell that the stores leave p alone.
    const float* const zr = p.zr;
    const float* const zi = p.zi;
    float* const s12r = p.s12r;
    float* const s12i = p.s12i;
    float* const s1 = p.s1;
    float* const s2 = p.s2;
    const uint32_t n = p.n;
    const __m512i reverse = _mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512 toYellow = _mm512_set1_ps(reciprocal(p.gelb)), toGreen = _mm512_set1_ps(reciprocal(p.gruen));
    const __m512 weight = _mm512_set1_ps(p.weight);
    for (uint32_t k = 0; k < count; k += 16) {
        const uint32_t j = n - k - 15;  // bins N-k-15 .. N-k, reversed to line up with k .. k+15
        const __m512 rk = _mm512_loadu_ps(zr + k), ik = _mm512_loadu_ps(zi + k);
        const __m512 rj = _mm512_permutexvar_ps(reverse, _mm512_loadu_ps(zr + j));
        const __m512 ij = _mm512_permutexvar_ps(reverse, _mm512_loadu_ps(zi + j));
        const __m512 a = _mm512_mul_ps(_mm512_add_ps(rk, rj), toYellow);
        const __m512 b = _mm512_mul_ps(_mm512_sub_ps(ik, ij), toYellow);
        const __m512 c = _mm512_mul_ps(_mm512_add_ps(ik, ij), toGreen);
        const __m512 d = _mm512_mul_ps(_mm512_sub_ps(rj, rk), toGreen);
        auto update = [&](float* s, __m512 add) {
            _mm512_storeu_ps(s + k, _mm512_mul_ps(_mm512_add_ps(_mm512_loadu_ps(s + k), add), weight));
        };
        update(s12r, _mm512_add_ps(_mm512_mul_ps(a, c), _mm512_mul_ps(b, d)));
        update(s12i, _mm512_sub_ps(_mm512_mul_ps(a, d), _mm512_mul_ps(b, c)));
        update(s1, _mm512_add_ps(_mm512_mul_ps(a, a), _mm512_mul_ps(b, b)));
        update(s2, _mm512_add_ps(_mm512_mul_ps(c, c), _mm512_mul_ps(d, d)));
    }
}

}  // namespace

bool samplesToFloatAvx512(const int32_t* from, uint32_t count, float mean, float* to) {
    if (!FftPlan::avx512Available()) return false;
    const __m512 m = _mm512_set1_ps(mean);
    uint32_t i = 0;
    for (; i + 16 <= count; i += 16)
        _mm512_storeu_ps(to + i, _mm512_sub_ps(_mm512_cvtepi32_ps(_mm512_loadu_si512(from + i)), m));
    const __mmask16 rest = __mmask16((1u << (count - i)) - 1);
    _mm512_mask_storeu_ps(to + i, rest, _mm512_sub_ps(_mm512_cvtepi32_ps(_mm512_maskz_loadu_epi32(rest, from + i)), m));
    return true;
}

#pragma GCC diagnostic pop
#pragma GCC pop_options

bool accumulateBinsAvx512(const PassSpectra& p) {
    if (!FftPlan::avx512Available() || p.n < 32) return false;
    const uint32_t bins = p.n / 2 + 1;
    const uint32_t vectors = (bins / 16) * 16;
    accumulateVectors16(p, vectors);
    accumulateBins(p, vectors, p.n / 2);
    return true;
}

}  // namespace lc

#else

namespace lc {
bool accumulateBinsAvx512(const PassSpectra&) { return false; }
bool samplesToFloatAvx512(const int32_t*, uint32_t, float, float*) { return false; }
}  // namespace lc

#endif
