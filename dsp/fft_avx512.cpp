// SPDX-License-Identifier: GPL-3.0-or-later
// The AVX-512 path of the FFT. It computes exactly what the AVX2 path does,
// operation for operation, so both give the same floats, on vectors of
// sixteen: the bit reversal with the first three levels takes two tiles per
// vector and exchanges them straight through the cache (the 12-way cache of
// this processor class keeps the eight rows of a tile); the radix-2 level
// and the stages of quarters of 8 and 16 values, which the AVX2 path runs
// on halves, regroup the halves of two vectors in registers. The AVX2
// building blocks, compiled here with 32 registers, remain for the buffered
// exchange of long transforms whose parts lie too close together and for a
// stage of quarters below 16 that none of these covers.
#include <bit>
#include <cstdint>
#include <cstring>

#include "dsp/fft.h"

// LC_AVX2_ONLY (-DLEAKCORR_AVX2_ONLY=ON) leaves the AVX-512 paths out, so that
// the AVX2 path can be timed on a processor that has AVX-512.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__clang__) && !defined(LC_AVX2_ONLY)
#define LC_FFT_HAVE_AVX512 1
#include <immintrin.h>
#else
#define LC_FFT_HAVE_AVX512 0
#endif

#if LC_FFT_HAVE_AVX512

#pragma GCC push_options
#pragma GCC target("avx2,fma,avx512f,avx512vl,avx512dq")
// GCC 12's AVX-512 intrinsics fill the lanes they leave undefined from a
// self-initialised variable, which the uninitialised-use warnings report
// wherever one is inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "dsp/fft_avx2_kernels.h"

namespace lc {
namespace {

// Loops over arrays of vectors are unrolled (#pragma GCC unroll) so that the
// arrays live in registers, not on the stack.

// (a + ib) * (c + id), as cmul.
inline void cmul16(__m512 ar, __m512 ai, __m512 br, __m512 bi, __m512& outr, __m512& outi) {
    outr = _mm512_fmsub_ps(ar, br, _mm512_mul_ps(ai, bi));
    outi = _mm512_fmadd_ps(ar, bi, _mm512_mul_ps(ai, br));
}

// Turns (r, i) by +i (forward) or -i (inverse), as turn.
template <bool Inverse>
inline void turn16(__m512 r, __m512 i, __m512& outr, __m512& outi) {
    const __m512 zero = _mm512_setzero_ps();
    if (Inverse) {
        outr = i;
        outi = _mm512_sub_ps(zero, r);
    } else {
        outr = _mm512_sub_ps(zero, i);
        outi = r;
    }
}

inline __m512 twiddleImag16(const float* p, __m512 sign) { return _mm512_xor_ps(_mm512_loadu_ps(p), sign); }

// The twiddles w^j, w^2j, w^3j of one stage for sixteen consecutive j.
struct Twiddles16 {
    __m512 c1r, c1i, c2r, c2i, c3r, c3i;
};

inline Twiddles16 loadTwiddles16(const float* const* w, uint32_t j, __m512 sign) {
    return {_mm512_loadu_ps(w[0] + j),     twiddleImag16(w[1] + j, sign), _mm512_loadu_ps(w[2] + j),
            twiddleImag16(w[3] + j, sign), _mm512_loadu_ps(w[4] + j),     twiddleImag16(w[5] + j, sign)};
}

// One radix-4 butterfly on sixteen lanes, in registers: x0..x3 are the four
// quarters in memory order; the same operations as butterflies4.
template <bool Inverse>
inline void butterfly16(__m512& x0r, __m512& x0i, __m512& x1r, __m512& x1i, __m512& x2r, __m512& x2i, __m512& x3r,
                        __m512& x3i, const Twiddles16& c) {
    __m512 br, bi, cr, ci, dr, di;
    cmul16(c.c2r, c.c2i, x1r, x1i, br, bi);
    cmul16(c.c1r, c.c1i, x2r, x2i, cr, ci);
    cmul16(c.c3r, c.c3i, x3r, x3i, dr, di);
    const __m512 spr = _mm512_add_ps(x0r, br), spi = _mm512_add_ps(x0i, bi);
    const __m512 smr = _mm512_sub_ps(x0r, br), smi = _mm512_sub_ps(x0i, bi);
    const __m512 tpr = _mm512_add_ps(cr, dr), tpi = _mm512_add_ps(ci, di);
    __m512 ur, ui;
    turn16<Inverse>(_mm512_sub_ps(cr, dr), _mm512_sub_ps(ci, di), ur, ui);
    x0r = _mm512_add_ps(spr, tpr), x0i = _mm512_add_ps(spi, tpi);
    x1r = _mm512_add_ps(smr, ur), x1i = _mm512_add_ps(smi, ui);
    x2r = _mm512_sub_ps(spr, tpr), x2i = _mm512_sub_ps(spi, tpi);
    x3r = _mm512_sub_ps(smr, ur), x3i = _mm512_sub_ps(smi, ui);
}

// Sixteen radix-4 butterflies at r0/i0 with quarters q apart.
template <bool Inverse>
inline void butterflies16(float* r0, float* i0, uint32_t q, const Twiddles16& c) {
    __m512 xr[4], xi[4];
#pragma GCC unroll 16
    for (int m = 0; m < 4; ++m) xr[m] = _mm512_loadu_ps(r0 + m * q), xi[m] = _mm512_loadu_ps(i0 + m * q);
    butterfly16<Inverse>(xr[0], xi[0], xr[1], xi[1], xr[2], xi[2], xr[3], xi[3], c);
#pragma GCC unroll 16
    for (int m = 0; m < 4; ++m) _mm512_storeu_ps(r0 + m * q, xr[m]), _mm512_storeu_ps(i0 + m * q, xi[m]);
}

// One radix-4 stage with quarters q >= 16 over n values, as radix4.
template <bool Inverse>
void radix4Wide(float* re, float* im, uint32_t n, uint32_t q, const float* const* w) {
    const __m512 sign = Inverse ? _mm512_set1_ps(-0.0f) : _mm512_setzero_ps();
    if (q <= 64) {
        for (uint32_t j = 0; j < q; j += 16) {
            const Twiddles16 c = loadTwiddles16(w, j, sign);
            for (uint32_t s = 0; s < n; s += 4 * q) butterflies16<Inverse>(re + s + j, im + s + j, q, c);
        }
        return;
    }
    for (uint32_t s = 0; s < n; s += 4 * q)
        for (uint32_t j = 0; j < q; j += 16)
            butterflies16<Inverse>(re + s + j, im + s + j, q, loadTwiddles16(w, j, sign));
}

// The first three levels of sixteen blocks at once, as dft8: vector e holds
// element e of all sixteen.
template <bool Inverse>
inline void dft8Wide(__m512* xr, __m512* xi) {
    auto bfly = [](__m512& ar, __m512& ai, __m512& br, __m512& bi) {
        const __m512 sr = _mm512_add_ps(ar, br), si = _mm512_add_ps(ai, bi);
        br = _mm512_sub_ps(ar, br), bi = _mm512_sub_ps(ai, bi);
        ar = sr, ai = si;
    };
    const __m512 c8 = _mm512_set1_ps(0.70710678118654752f);
#pragma GCC unroll 8
    for (int e = 0; e < 8; e += 2) bfly(xr[e], xi[e], xr[e + 1], xi[e + 1]);
#pragma GCC unroll 2
    for (int g = 0; g < 8; g += 4) {
        bfly(xr[g], xi[g], xr[g + 2], xi[g + 2]);
        turn16<Inverse>(xr[g + 3], xi[g + 3], xr[g + 3], xi[g + 3]);
        bfly(xr[g + 1], xi[g + 1], xr[g + 3], xi[g + 3]);
    }
    __m512 tr, ti;
    turn16<Inverse>(xr[5], xi[5], tr, ti);
    xr[5] = _mm512_mul_ps(c8, _mm512_add_ps(xr[5], tr));
    xi[5] = _mm512_mul_ps(c8, _mm512_add_ps(xi[5], ti));
    turn16<Inverse>(xr[6], xi[6], xr[6], xi[6]);
    turn16<Inverse>(xr[7], xi[7], tr, ti);
    xr[7] = _mm512_mul_ps(c8, _mm512_sub_ps(tr, xr[7]));
    xi[7] = _mm512_mul_ps(c8, _mm512_sub_ps(ti, xi[7]));
#pragma GCC unroll 4
    for (int e = 0; e < 4; ++e) bfly(xr[e], xi[e], xr[e + 4], xi[e + 4]);
}

// Transposes the 8 x 8 matrices in the lower and in the upper halves of
// r[0..7] (rows in, columns out), as transpose8 does for each.
inline void transpose8Twice(__m512* r) {
    const __m512 t0 = _mm512_unpacklo_ps(r[0], r[1]), t1 = _mm512_unpackhi_ps(r[0], r[1]);
    const __m512 t2 = _mm512_unpacklo_ps(r[2], r[3]), t3 = _mm512_unpackhi_ps(r[2], r[3]);
    const __m512 t4 = _mm512_unpacklo_ps(r[4], r[5]), t5 = _mm512_unpackhi_ps(r[4], r[5]);
    const __m512 t6 = _mm512_unpacklo_ps(r[6], r[7]), t7 = _mm512_unpackhi_ps(r[6], r[7]);
    const __m512 u0 = _mm512_shuffle_ps(t0, t2, 0x44), u1 = _mm512_shuffle_ps(t0, t2, 0xEE);
    const __m512 u2 = _mm512_shuffle_ps(t1, t3, 0x44), u3 = _mm512_shuffle_ps(t1, t3, 0xEE);
    const __m512 u4 = _mm512_shuffle_ps(t4, t6, 0x44), u5 = _mm512_shuffle_ps(t4, t6, 0xEE);
    const __m512 u6 = _mm512_shuffle_ps(t5, t7, 0x44), u7 = _mm512_shuffle_ps(t5, t7, 0xEE);
    // Within each half: the low quarters of a and b, or their high quarters.
    const __m512i lo = _mm512_setr_epi32(0, 1, 2, 3, 16, 17, 18, 19, 8, 9, 10, 11, 24, 25, 26, 27);
    const __m512i hi = _mm512_setr_epi32(4, 5, 6, 7, 20, 21, 22, 23, 12, 13, 14, 15, 28, 29, 30, 31);
    r[0] = _mm512_permutex2var_ps(u0, lo, u4), r[4] = _mm512_permutex2var_ps(u0, hi, u4);
    r[1] = _mm512_permutex2var_ps(u1, lo, u5), r[5] = _mm512_permutex2var_ps(u1, hi, u5);
    r[2] = _mm512_permutex2var_ps(u2, lo, u6), r[6] = _mm512_permutex2var_ps(u2, hi, u6);
    r[3] = _mm512_permutex2var_ps(u3, lo, u7), r[7] = _mm512_permutex2var_ps(u3, hi, u7);
}

// Row k of tiles a (lower half) and b (upper half): eight values at
// k * stride + 8 a and at k * stride + 8 b. Neighbours share a cache line.
inline __m512 loadTiles(const float* base, uint32_t stride, int k, uint32_t a, uint32_t b) {
    const float* row = base + std::size_t(k) * stride;
    if (b == a + 1) return _mm512_loadu_ps(row + 8 * a);
    return _mm512_insertf32x8(_mm512_castps256_ps512(_mm256_loadu_ps(row + 8 * a)), _mm256_loadu_ps(row + 8 * b), 1);
}

inline void storeTiles(float* base, uint32_t stride, int k, uint32_t a, uint32_t b, __m512 v) {
    float* row = base + std::size_t(k) * stride;
    if (b == a + 1) {
        _mm512_storeu_ps(row + 8 * a, v);
        return;
    }
    _mm256_storeu_ps(row + 8 * a, _mm512_castps512_ps256(v));
    _mm256_storeu_ps(row + 8 * b, _mm512_extractf32x8_ps(v, 1));
}

// The bit reversal fused with the first three levels, as reverseAndFirst8,
// on two tiles per vector: the lower halves serve one tile and its partner,
// the upper halves another. Pairs of tiles that trade places go two by two,
// tiles that stay two by two; one left over goes in both halves (the same
// values are stored twice).
template <bool Inverse>
void reverseAndFirst8Wide(float* re, float* im, uint32_t n, const uint32_t* tileReversed) {
    static constexpr int rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const uint32_t stride = n / 8;
    const uint32_t tiles = n / 64;
    // Tiles a1, a2 into the places of b1, b2 and back (a = b: in place).
    auto run = [&](uint32_t a1, uint32_t a2, uint32_t b1, uint32_t b2) {
        __m512 xr[8], xi[8];
#pragma GCC unroll 8
        for (int e = 0; e < 8; ++e)
            xr[e] = loadTiles(re, stride, rev3[e], a1, a2), xi[e] = loadTiles(im, stride, rev3[e], a1, a2);
        dft8Wide<Inverse>(xr, xi);
        transpose8Twice(xr);
        transpose8Twice(xi);
        if (a1 != b1) {
            // Each row of b is read just before a's results take its place.
            __m512 yr[8], yi[8];
#pragma GCC unroll 8
            for (int e = 0; e < 8; ++e) {
                yr[e] = loadTiles(re, stride, rev3[e], b1, b2), yi[e] = loadTiles(im, stride, rev3[e], b1, b2);
                storeTiles(re, stride, rev3[e], b1, b2, xr[e]), storeTiles(im, stride, rev3[e], b1, b2, xi[e]);
            }
            dft8Wide<Inverse>(yr, yi);
            transpose8Twice(yr);
            transpose8Twice(yi);
#pragma GCC unroll 8
            for (int l = 0; l < 8; ++l) xr[l] = yr[l], xi[l] = yi[l];
        }
#pragma GCC unroll 8
        for (int l = 0; l < 8; ++l)
            storeTiles(re, stride, rev3[l], a1, a2, xr[l]), storeTiles(im, stride, rev3[l], a1, a2, xi[l]);
    };
    constexpr uint32_t kNone = ~0u;
    uint32_t swapWaiting = kNone, stayWaiting = kNone;
    for (uint32_t m = 0; m < tiles; ++m) {
        const uint32_t r = tileReversed[m];
        if (r < m) continue;
        uint32_t& waiting = r == m ? stayWaiting : swapWaiting;
        if (waiting == kNone) {
            waiting = m;
            continue;
        }
        run(waiting, m, tileReversed[waiting], r);
        waiting = kNone;
    }
    if (swapWaiting != kNone) run(swapWaiting, swapWaiting, tileReversed[swapWaiting], tileReversed[swapWaiting]);
    if (stayWaiting != kNone) run(stayWaiting, stayWaiting, stayWaiting, stayWaiting);
}

// Lanes 0-7 of a and of b (imm 0x44), or lanes 8-15 of both (0xEE).
template <int Imm>
inline __m512 halves(__m512 a, __m512 b) {
    return _mm512_shuffle_f32x4(a, b, Imm);
}

// Eight twiddles in both halves of a vector.
inline __m512 twice(const float* p) { return _mm512_broadcast_f32x8(_mm256_loadu_ps(p)); }

// The radix-2 level from 8 to 16 and the radix-4 stage from 16 to 64, as
// radix2and4by16, in registers. Vector p of a block of 64 holds the
// AVX2 path's vectors 2p and 2p + 1; the radix-2 level pairs these up, so
// two vectors are regrouped into their lower and their upper halves first.
template <bool Inverse>
void radix2and4by16Wide(float* re, float* im, uint32_t n, const float* wr16, const float* wi16, const float* const* w) {
    const __m512 sign = Inverse ? _mm512_set1_ps(-0.0f) : _mm512_setzero_ps();
    const __m512 cr = twice(wr16), ci = _mm512_xor_ps(twice(wi16), sign);
    const Twiddles16 c = loadTwiddles16(w, 0, sign);
    for (uint32_t s = 0; s < n; s += 64) {
        float* r = re + s;
        float* i = im + s;
        __m512 xr[4], xi[4];
#pragma GCC unroll 16
        for (int p = 0; p < 4; ++p) xr[p] = _mm512_loadu_ps(r + 16 * p), xi[p] = _mm512_loadu_ps(i + 16 * p);
#pragma GCC unroll 16
        for (int p = 0; p < 4; p += 2) {
            const __m512 ar = halves<0x44>(xr[p], xr[p + 1]), ai = halves<0x44>(xi[p], xi[p + 1]);
            __m512 br, bi;
            cmul16(cr, ci, halves<0xEE>(xr[p], xr[p + 1]), halves<0xEE>(xi[p], xi[p + 1]), br, bi);
            const __m512 sr = _mm512_add_ps(ar, br), si = _mm512_add_ps(ai, bi);
            const __m512 dr = _mm512_sub_ps(ar, br), di = _mm512_sub_ps(ai, bi);
            xr[p] = halves<0x44>(sr, dr), xr[p + 1] = halves<0xEE>(sr, dr);
            xi[p] = halves<0x44>(si, di), xi[p + 1] = halves<0xEE>(si, di);
        }
        butterfly16<Inverse>(xr[0], xi[0], xr[1], xi[1], xr[2], xi[2], xr[3], xi[3], c);
#pragma GCC unroll 16
        for (int p = 0; p < 4; ++p) _mm512_storeu_ps(r + 16 * p, xr[p]), _mm512_storeu_ps(i + 16 * p, xi[p]);
    }
}

// The radix-4 stages from 8 to 32 (twiddles w8) and from 32 to 128 (w32) in
// registers, block of 128 after block. For the first, two blocks of 32 are
// regrouped so that each vector holds the same quarter of both.
template <bool Inverse>
void radix4by8and32Wide(float* re, float* im, uint32_t n, const float* const* w8, const float* const* w32) {
    const __m512 sign = Inverse ? _mm512_set1_ps(-0.0f) : _mm512_setzero_ps();
    const Twiddles16 c8 = {twice(w8[0]), _mm512_xor_ps(twice(w8[1]), sign),
                           twice(w8[2]), _mm512_xor_ps(twice(w8[3]), sign),
                           twice(w8[4]), _mm512_xor_ps(twice(w8[5]), sign)};
    for (uint32_t s = 0; s < n; s += 128) {
        float* r = re + s;
        float* i = im + s;
        __m512 xr[8], xi[8];
#pragma GCC unroll 16
        for (int p = 0; p < 8; ++p) xr[p] = _mm512_loadu_ps(r + 16 * p), xi[p] = _mm512_loadu_ps(i + 16 * p);
#pragma GCC unroll 16
        for (int p = 0; p < 8; p += 4) {
            // Blocks of 32 at vectors p, p + 1 and p + 2, p + 3: quarters
            // (0, 1) and (2, 3) of each.
            __m512 ar = halves<0x44>(xr[p], xr[p + 2]), ai = halves<0x44>(xi[p], xi[p + 2]);
            __m512 br = halves<0xEE>(xr[p], xr[p + 2]), bi = halves<0xEE>(xi[p], xi[p + 2]);
            __m512 cr = halves<0x44>(xr[p + 1], xr[p + 3]), ci = halves<0x44>(xi[p + 1], xi[p + 3]);
            __m512 dr = halves<0xEE>(xr[p + 1], xr[p + 3]), di = halves<0xEE>(xi[p + 1], xi[p + 3]);
            butterfly16<Inverse>(ar, ai, br, bi, cr, ci, dr, di, c8);
            xr[p] = halves<0x44>(ar, br), xr[p + 2] = halves<0xEE>(ar, br);
            xi[p] = halves<0x44>(ai, bi), xi[p + 2] = halves<0xEE>(ai, bi);
            xr[p + 1] = halves<0x44>(cr, dr), xr[p + 3] = halves<0xEE>(cr, dr);
            xi[p + 1] = halves<0x44>(ci, di), xi[p + 3] = halves<0xEE>(ci, di);
        }
#pragma GCC unroll 16
        for (int h = 0; h < 2; ++h)
            butterfly16<Inverse>(xr[h], xi[h], xr[h + 2], xi[h + 2], xr[h + 4], xi[h + 4], xr[h + 6], xi[h + 6],
                                 loadTwiddles16(w32, 16 * h, sign));
#pragma GCC unroll 16
        for (int p = 0; p < 8; ++p) _mm512_storeu_ps(r + 16 * p, xr[p]), _mm512_storeu_ps(i + 16 * p, xi[p]);
    }
}

}  // namespace

template <bool Inverse>
void FftPlan::runAvx512(float* re, float* im) const {
    const uint32_t n = n_;
    // Tiles trade places straight through the cache unless the parts of a
    // transform too long to be moved lie too close together.
    if (n > kMovedWhole && partsTooClose(re, im))
        reverseAndFirst8Buffered<Inverse>(re, im, n, tileReversed_.data());
    else
        reverseAndFirst8Wide<Inverse>(re, im, n, tileReversed_.data());
    const uint32_t block = n < kBlock ? n : kBlock;
    auto factors = [&](const Stage& st, const float** w) {
        const uint32_t o = st.offset;
        w[0] = w1r_.data() + o, w[1] = w1i_.data() + o, w[2] = w2r_.data() + o;
        w[3] = w2i_.data() + o, w[4] = w3r_.data() + o, w[5] = w3i_.data() + o;
    };
    auto stage = [&](const Stage& st, float* r, float* i, uint32_t length) {
        const float* w[6];
        factors(st, w);
        if (st.quarter < 16)
            radix4<Inverse>(r, i, length, st.quarter, w[0], w[1], w[2], w[3], w[4], w[5]);
        else
            radix4Wide<Inverse>(r, i, length, st.quarter, w);
    };
    auto blockStages = [&](float* r, float* i) {
        // The first step did the stages below 8.
        std::size_t k = 0;
        while (k < stages_.size() && stages_[k].quarter < 8) ++k;
        const float* w[6];
        const float* next[6];
        if (k < stages_.size() && stages_[k].quarter == 16) {
            // An odd count of levels after the first three.
            factors(stages_[k++], w);
            radix2and4by16Wide<Inverse>(r, i, block, w16r_, w16i_, w);
        } else if (k + 1 < stages_.size() && stages_[k].quarter == 8) {
            factors(stages_[k], w);
            factors(stages_[k + 1], next);
            radix4by8and32Wide<Inverse>(r, i, block, w, next);
            k += 2;
        }
        for (; k < stages_.size() && 4 * stages_[k].quarter <= block; ++k) stage(stages_[k], r, i, block);
    };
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

#pragma GCC diagnostic pop
#pragma GCC pop_options

namespace lc {

bool FftPlan::avx512Available() {
    static const bool available = avx2Available() && __builtin_cpu_supports("avx512f") &&
                                  __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
    return available;
}

template <bool Inverse>
void FftPlan::runAvx512WellPlaced(float* re, float* im) const {
    auto run = [this](float* r, float* i) { runAvx512<Inverse>(r, i); };
    if (n_ > kMovedWhole)
        run(re, im);
    else
        withPartsWellPlaced<kMovedWhole>(re, im, n_, run);
}

void FftPlan::transformAvx512(bool inverse, float* re, float* im) const {
    if (!avx512Available() || n_ < 64) {
        transformAvx2(inverse, re, im);
        return;
    }
    if (inverse)
        runAvx512WellPlaced<true>(re, im);
    else
        runAvx512WellPlaced<false>(re, im);
}

}  // namespace lc

#else

namespace lc {

bool FftPlan::avx512Available() { return false; }

void FftPlan::transformAvx512(bool inverse, float* re, float* im) const { transformAvx2(inverse, re, im); }

}  // namespace lc

#endif
