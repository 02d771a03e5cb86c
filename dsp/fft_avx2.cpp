// SPDX-License-Identifier: GPL-3.0-or-later
// The AVX2 path of the FFT. The split real/imaginary layout lets every
// vector hold eight consecutive butterflies of a stage. The bit reversal and
// the first three levels (transforms of length 8) run together on 8 x 8
// tiles (through a buffer on the stack for long transforms); the stages
// that fit the cache run block by block.
#include <bit>
#include <cstdint>
#include <cstring>

#include "dsp/fft.h"

// The vector path needs GCC's per-function target selection.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__clang__)
#define LC_FFT_HAVE_AVX2 1
#include <immintrin.h>
#else
#define LC_FFT_HAVE_AVX2 0
#endif

#if LC_FFT_HAVE_AVX2

#pragma GCC push_options
#pragma GCC target("avx2,fma")

#include "dsp/fft_avx2_kernels.h"

namespace lc {

template <bool Inverse, bool UpperZero>
void FftPlan::runAvx2(float* re, float* im) const {
    const uint32_t n = n_;
    if (n >= kBufferedReversal)
        reverseAndFirst8Buffered<Inverse, UpperZero>(re, im, n, tileReversed_.data());
    else
        reverseAndFirst8<Inverse, UpperZero>(re, im, n, tileReversed_.data());
    const uint32_t block = n < kBlock ? n : kBlock;
    // log2(n) - 3 levels remain; an odd count takes one radix-2 level first.
    const bool radix2 = (std::countr_zero(n) - 3) % 2 != 0;
    auto stage = [&](const Stage& st, float* r, float* i, uint32_t length) {
        const uint32_t o = st.offset;
        radix4<Inverse>(r, i, length, st.quarter, w1r_.data() + o, w1i_.data() + o, w2r_.data() + o, w2i_.data() + o,
                        w3r_.data() + o, w3i_.data() + o);
    };
    auto blockStages = [&](float* r, float* i) {
        for (const Stage& st : stages_) {
            if (st.quarter < 8 || 4 * st.quarter > block) continue;
            if (radix2 && st.quarter == 16) {
                const uint32_t o = st.offset;
                radix2and4by16<Inverse>(r, i, block, w16r_, w16i_, w1r_.data() + o, w1i_.data() + o, w2r_.data() + o,
                                        w2i_.data() + o, w3r_.data() + o, w3i_.data() + o);
            } else {
                stage(st, r, i, block);
            }
        }
    };
    // A transform no longer than a block is moved as a whole.
    for (uint32_t b = 0; b < n; b += block) {
        if (n > block)
            withPartsWellPlaced<kBlock>(re + b, im + b, block, blockStages);
        else
            blockStages(re + b, im + b);
    }
    for (const Stage& st : stages_)
        if (st.quarter >= 8 && 4 * st.quarter > block) stage(st, re, im, n);
}

}  // namespace lc

#pragma GCC pop_options

namespace lc {

bool FftPlan::avx2Available() {
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return available;
}

template <bool Inverse, bool UpperZero>
void FftPlan::runAvx2WellPlaced(float* re, float* im) const {
    auto run = [this](float* r, float* i) { runAvx2<Inverse, UpperZero>(r, i); };
    if (n_ > kMovedWhole)
        run(re, im);
    else
        withPartsWellPlaced<kMovedWhole>(re, im, n_, run);
}

void FftPlan::transformAvx2(bool inverse, float* re, float* im) const {
    // The vector path starts with tiles of 64 values.
    if (!avx2Available() || n_ < 64) {
        transformScalar(inverse, re, im);
        return;
    }
    if (inverse)
        runAvx2WellPlaced<true>(re, im);
    else
        runAvx2WellPlaced<false>(re, im);
}

bool FftPlan::forwardAvx2UpperHalfZero(float* re, float* im) const {
    if (!avx2Available() || n_ < 64) return false;
    // Moving a part moves its upper half too, unread whatever it holds.
    runAvx2WellPlaced<false, true>(re, im);
    return true;
}

}  // namespace lc

#else

namespace lc {

bool FftPlan::avx2Available() { return false; }

void FftPlan::transformAvx2(bool inverse, float* re, float* im) const { transformScalar(inverse, re, im); }

bool FftPlan::forwardAvx2UpperHalfZero(float*, float*) const { return false; }

}  // namespace lc

#endif
