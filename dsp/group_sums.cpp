// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/group_sums.h"

#include "dsp/fft.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// Adds up, for four groups at once, the weighted slope and curvature sums over a list of spectrum
// bins. groupSums is the entry point and chooses at run time between an AVX2 loop and a plain one,
// which perform the same operations in the same order. A change to the formula in one loop must be
// made in the other as well.
#define LC_GROUP_SUMS_AVX2 1
#include <immintrin.h>
#else
#define LC_GROUP_SUMS_AVX2 0
#endif

namespace lc {

void groupSumsScalar(const GroupSumsInput& in, double slope[4], double curvature[4]) {
    double s[4] = {}, c[4] = {};
    for (std::size_t i = 0; i < in.bins; ++i) {
        // Only the spectra are indexed by bin number; the factors are indexed by list position, so
        // the bins need not be adjacent. With r = 2, m = 1, ns = -1, co = 0, si = 1 and both
        // weights 3, the slope gains -6 and the curvature 3.
        const uint32_t b = in.bin[i];
        const double co = in.co[i], si = in.si[i], ns = in.ns[i], slopeF = in.sf[i], curvatureF = in.cf[i];
        for (std::size_t k = 0; k < 4; ++k) {
            const double r = in.re[k][b], m = in.im[k][b];
            s[k] += slopeF * (r * ns + m * co);
            c[k] += curvatureF * (r * co + m * si);
        }
    }
    // The outputs are overwritten, not added to, so an empty bin list yields zeros.
    for (std::size_t k = 0; k < 4; ++k) slope[k] = s[k], curvature[k] = c[k];
}

#if LC_GROUP_SUMS_AVX2
namespace {

// Products and sums apart (no fused multiply-add), as in the plain loop.
__attribute__((target("avx2"))) void groupSumsAvx2(const GroupSumsInput& in, double slope[4], double curvature[4]) {
    __m256d s = _mm256_setzero_pd(), c = _mm256_setzero_pd();
    const float *re0 = in.re[0], *re1 = in.re[1], *re2 = in.re[2], *re3 = in.re[3];
    const float *im0 = in.im[0], *im1 = in.im[1], *im2 = in.im[2], *im3 = in.im[3];
    for (std::size_t i = 0; i < in.bins; ++i) {
        const uint32_t b = in.bin[i];
        // setr places its first argument in the lowest lane, so lane k belongs to group k and the
        // final store matches slope[k]. Widening to double before multiplying mirrors the plain
        // loop.
        const __m256d r = _mm256_cvtps_pd(_mm_setr_ps(re0[b], re1[b], re2[b], re3[b]));
        const __m256d m = _mm256_cvtps_pd(_mm_setr_ps(im0[b], im1[b], im2[b], im3[b]));
        const __m256d co = _mm256_broadcast_sd(in.co + i), si = _mm256_broadcast_sd(in.si + i);
        const __m256d ns = _mm256_broadcast_sd(in.ns + i);
        const __m256d slopeF = _mm256_broadcast_sd(in.sf + i), curvatureF = _mm256_broadcast_sd(in.cf + i);
        s = _mm256_add_pd(s, _mm256_mul_pd(slopeF, _mm256_add_pd(_mm256_mul_pd(r, ns), _mm256_mul_pd(m, co))));
        c = _mm256_add_pd(c, _mm256_mul_pd(curvatureF, _mm256_add_pd(_mm256_mul_pd(r, co), _mm256_mul_pd(m, si))));
    }
    // The unaligned store lets callers pass ordinary double arrays.
    _mm256_storeu_pd(slope, s);
    _mm256_storeu_pd(curvature, c);
}

}  // namespace
#endif

void groupSums(const GroupSumsInput& in, double slope[4], double curvature[4]) {
#if LC_GROUP_SUMS_AVX2
    // Only that one function is compiled for AVX2, so it may be entered only after the processor
    // has been checked; otherwise the plain loop does the work.
    if (FftPlan::avx2Available()) return groupSumsAvx2(in, slope, curvature);
#endif
    groupSumsScalar(in, slope, curvature);
}

}  // namespace lc
