// SPDX-License-Identifier: GPL-3.0-or-later
// The pass accumulation in vectors of eight bins. The mirrored bins N - k are
// loaded as one vector and reversed. Plain multiplies and adds in the order of
// the scalar loop, no fused multiply-add, so results match it to the bit.
#include "dsp/fft.h"
#include "dsp/pass_kernels.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>

namespace lc {

#pragma GCC push_options
#pragma GCC target("avx2")

namespace {

void accumulateVectors(const PassSpectra& p, uint32_t count) {
    const __m256i reverse = _mm256_set_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 toYellow = _mm256_set1_ps(reciprocal(p.gelb)), toGreen = _mm256_set1_ps(reciprocal(p.gruen));
    const __m256 weight = _mm256_set1_ps(p.weight);
    for (uint32_t k = 0; k < count; k += 8) {
        const uint32_t j = p.n - k - 7;  // bins N-k-7 .. N-k, reversed to line up with k .. k+7
        const __m256 rk = _mm256_loadu_ps(p.zr + k), ik = _mm256_loadu_ps(p.zi + k);
        const __m256 rj = _mm256_permutevar8x32_ps(_mm256_loadu_ps(p.zr + j), reverse);
        const __m256 ij = _mm256_permutevar8x32_ps(_mm256_loadu_ps(p.zi + j), reverse);
        const __m256 a = _mm256_mul_ps(_mm256_add_ps(rk, rj), toYellow);
        const __m256 b = _mm256_mul_ps(_mm256_sub_ps(ik, ij), toYellow);
        const __m256 c = _mm256_mul_ps(_mm256_add_ps(ik, ij), toGreen);
        const __m256 d = _mm256_mul_ps(_mm256_sub_ps(rj, rk), toGreen);
        auto update = [&](float* s, __m256 add) {
            _mm256_storeu_ps(s + k, _mm256_mul_ps(_mm256_add_ps(_mm256_loadu_ps(s + k), add), weight));
        };
        update(p.s12r, _mm256_add_ps(_mm256_mul_ps(a, c), _mm256_mul_ps(b, d)));
        update(p.s12i, _mm256_sub_ps(_mm256_mul_ps(a, d), _mm256_mul_ps(b, c)));
        update(p.s1, _mm256_add_ps(_mm256_mul_ps(a, a), _mm256_mul_ps(b, b)));
        update(p.s2, _mm256_add_ps(_mm256_mul_ps(c, c), _mm256_mul_ps(d, d)));
    }
}

}  // namespace

#pragma GCC pop_options

bool accumulateBinsAvx2(const PassSpectra& p) {
    if (!FftPlan::avx2Available() || p.n < 16) return false;
    const uint32_t bins = p.n / 2 + 1;
    const uint32_t vectors = (bins / 8) * 8;
    accumulateVectors(p, vectors);
    accumulateBins(p, vectors, p.n / 2);
    return true;
}

}  // namespace lc

#else

namespace lc {
bool accumulateBinsAvx2(const PassSpectra&) { return false; }
}  // namespace lc

#endif
