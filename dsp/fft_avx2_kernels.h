// SPDX-License-Identifier: GPL-3.0-or-later
// The building blocks of the FFT's vector paths on eight floats per vector:
// the bit reversal fused with the first three levels, the radix-4 stages and
// the placement of badly lying parts. Each vector path's source includes
// this inside its own target options (AVX2 and FMA at least), so that every
// path gets its own copy compiled for its processor; the standard headers
// below must already have been included outside those options.
#pragma once

#include <immintrin.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace lc {
// Internal linkage: each including source keeps its own copy, compiled for
// its own target, which the linker must not merge with another path's.
namespace {

inline void transpose8(__m256& r0, __m256& r1, __m256& r2, __m256& r3, __m256& r4, __m256& r5, __m256& r6, __m256& r7) {
    const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
    const __m256 t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
    const __m256 t4 = _mm256_unpacklo_ps(r4, r5), t5 = _mm256_unpackhi_ps(r4, r5);
    const __m256 t6 = _mm256_unpacklo_ps(r6, r7), t7 = _mm256_unpackhi_ps(r6, r7);
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
    const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
    const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
    r0 = _mm256_permute2f128_ps(u0, u4, 0x20);
    r1 = _mm256_permute2f128_ps(u1, u5, 0x20);
    r2 = _mm256_permute2f128_ps(u2, u6, 0x20);
    r3 = _mm256_permute2f128_ps(u3, u7, 0x20);
    r4 = _mm256_permute2f128_ps(u0, u4, 0x31);
    r5 = _mm256_permute2f128_ps(u1, u5, 0x31);
    r6 = _mm256_permute2f128_ps(u2, u6, 0x31);
    r7 = _mm256_permute2f128_ps(u3, u7, 0x31);
}

// (a + ib) * (c + id)
inline void cmul(__m256 ar, __m256 ai, __m256 br, __m256 bi, __m256& outr, __m256& outi) {
    outr = _mm256_fmsub_ps(ar, br, _mm256_mul_ps(ai, bi));
    outi = _mm256_fmadd_ps(ar, bi, _mm256_mul_ps(ai, br));
}

// Turns (r, i) by +i (forward) or -i (inverse).
template <bool Inverse>
inline void turn(__m256 r, __m256 i, __m256& outr, __m256& outi) {
    const __m256 zero = _mm256_setzero_ps();
    if (Inverse) {
        outr = i;
        outi = _mm256_sub_ps(zero, r);
    } else {
        outr = _mm256_sub_ps(zero, i);
        outi = r;
    }
}

inline void bfly(__m256& ar, __m256& ai, __m256& br, __m256& bi) {
    const __m256 sr = _mm256_add_ps(ar, br), si = _mm256_add_ps(ai, bi);
    br = _mm256_sub_ps(ar, br), bi = _mm256_sub_ps(ai, bi);
    ar = sr, ai = si;
}

// The first three levels on eight blocks at once: vector e holds element e
// of all eight blocks.
template <bool Inverse>
inline void dft8(__m256* xr, __m256* xi) {
    const __m256 c8 = _mm256_set1_ps(0.70710678118654752f);
    for (int e = 0; e < 8; e += 2) bfly(xr[e], xi[e], xr[e + 1], xi[e + 1]);
    for (int g = 0; g < 8; g += 4) {
        bfly(xr[g], xi[g], xr[g + 2], xi[g + 2]);
        turn<Inverse>(xr[g + 3], xi[g + 3], xr[g + 3], xi[g + 3]);
        bfly(xr[g + 1], xi[g + 1], xr[g + 3], xi[g + 3]);
    }
    // Twiddles of length 8: 1, (1 +- i)/sqrt2, +-i, (-1 +- i)/sqrt2.
    __m256 tr, ti;
    turn<Inverse>(xr[5], xi[5], tr, ti);
    xr[5] = _mm256_mul_ps(c8, _mm256_add_ps(xr[5], tr));
    xi[5] = _mm256_mul_ps(c8, _mm256_add_ps(xi[5], ti));
    turn<Inverse>(xr[6], xi[6], xr[6], xi[6]);
    turn<Inverse>(xr[7], xi[7], tr, ti);
    xr[7] = _mm256_mul_ps(c8, _mm256_sub_ps(tr, xr[7]));
    xi[7] = _mm256_mul_ps(c8, _mm256_sub_ps(ti, xi[7]));
    for (int e = 0; e < 4; ++e) bfly(xr[e], xi[e], xr[e + 4], xi[e + 4]);
}

// Bit reversal fused with the first three levels. Write an index as
// (top 3 bits k, middle bits M, low 3 bits l). The eight blocks whose
// reversed block numbers are 8M .. 8M+7 read their inputs as eight
// contiguous vectors x[k * n/8 + 8M ..], and their results land where the
// inputs of tile rev(M) were: tiles M and rev(M) trade places, so each pair
// is loaded first and then stored, in place. With UpperZero the inputs
// n/2 .. n-1 (top bit set: the rows k >= 4) are taken as zeros and not read.
template <bool Inverse, bool UpperZero = false>
void reverseAndFirst8(float* re, float* im, uint32_t n, const uint32_t* tileReversed) {
    const uint32_t stride = n / 8;
    const uint32_t tiles = n / 64;
    static constexpr int rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    auto load = [&](uint32_t tile, __m256* xr, __m256* xi) {
        for (int e = 0; e < 8; ++e) {
            if (UpperZero && rev3[e] >= 4) {
                xr[e] = xi[e] = _mm256_setzero_ps();
                continue;
            }
            xr[e] = _mm256_loadu_ps(re + rev3[e] * stride + 8 * tile);
            xi[e] = _mm256_loadu_ps(im + rev3[e] * stride + 8 * tile);
        }
    };
    auto store = [&](uint32_t tile, __m256* xr, __m256* xi) {
        transpose8(xr[0], xr[1], xr[2], xr[3], xr[4], xr[5], xr[6], xr[7]);
        transpose8(xi[0], xi[1], xi[2], xi[3], xi[4], xi[5], xi[6], xi[7]);
        for (int l = 0; l < 8; ++l) {
            _mm256_storeu_ps(re + rev3[l] * stride + 8 * tile, xr[l]);
            _mm256_storeu_ps(im + rev3[l] * stride + 8 * tile, xi[l]);
        }
    };
    for (uint32_t m = 0; m < tiles; ++m) {
        const uint32_t r = tileReversed[m];
        if (r < m) continue;
        __m256 ar[8], ai[8];
        load(m, ar, ai);
        dft8<Inverse>(ar, ai);
        if (r == m) {
            store(m, ar, ai);
            continue;
        }
        __m256 br[8], bi[8];
        load(r, br, bi);
        dft8<Inverse>(br, bi);
        store(r, ar, ai);
        store(m, br, bi);
    }
}

// The same step for longer transforms, where the rows n/8 apart fall into
// the same cache sets and reading eight of them half a line at a time
// evicts each line before its other half is used. Four tiles that share
// their cache lines, {M, M+1, M+T/2, M+T/2+1} for T tiles, M even and below
// T/2, reverse onto the four tiles of the group of rev(M). A group and its
// partner are copied line by line into a buffer on the stack, transformed
// there and copied back, so every line is read and written once, whole.
struct ReversalGroups {
    // Per group: two lines in each of 8 rows, real and imaginary parts.
    static constexpr int kLine = 16;
    static constexpr int kGroupFloats = 2 * 2 * 8 * kLine;
    float* re;
    float* im;
    uint32_t stride;    // n / 8
    uint32_t halfLine;  // float offset between the two lines of a group, n / 16

    static float* row(float* base, int line, int part, int k) { return base + ((line * 2 + part) * 8 + k) * kLine; }
    float* source(int part, uint32_t column, int k) const { return (part ? im : re) + k * stride + column; }

    static void copyLine(const float* from, float* to) {
        _mm256_storeu_ps(to, _mm256_loadu_ps(from));
        _mm256_storeu_ps(to + 8, _mm256_loadu_ps(from + 8));
    }
    // Copies the group's 32 lines into the buffer (or back, toBuffer false);
    // the eight rows of one line and part one after the other. `rows` 4
    // copies only the lower rows (inputs below n/2).
    void copy(uint32_t leader, float* buf, bool toBuffer, int rows = 8) const {
        for (int line = 0; line < 2; ++line)
            for (int part = 0; part < 2; ++part)
                for (int k = 0; k < rows; ++k) {
                    float* inArray = source(part, 8 * leader + line * halfLine, k);
                    float* inBuffer = row(buf, line, part, k);
                    if (toBuffer)
                        copyLine(inArray, inBuffer);
                    else
                        copyLine(inBuffer, inArray);
                }
    }
    void gather(uint32_t leader, float* buf, int rows = 8) const { copy(leader, buf, true, rows); }
    void scatter(uint32_t leader, float* buf) const { copy(leader, buf, false); }
};

// The four tiles of one group from `in` into their places in the partner's
// buffer `out`: tile (line c, half h) lands in line h, half c. With
// UpperZero the rows k >= 4 are zeros, not read from `in`.
template <bool Inverse, bool UpperZero = false>
inline void first8OfGroup(float* in, float* out) {
    static constexpr int rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    using G = ReversalGroups;
    for (int c = 0; c < 2; ++c)
        for (int h = 0; h < 2; ++h) {
            __m256 xr[8], xi[8];
            for (int e = 0; e < 8; ++e) {
                if (UpperZero && rev3[e] >= 4) {
                    xr[e] = xi[e] = _mm256_setzero_ps();
                    continue;
                }
                xr[e] = _mm256_loadu_ps(G::row(in, c, 0, rev3[e]) + 8 * h);
                xi[e] = _mm256_loadu_ps(G::row(in, c, 1, rev3[e]) + 8 * h);
            }
            dft8<Inverse>(xr, xi);
            transpose8(xr[0], xr[1], xr[2], xr[3], xr[4], xr[5], xr[6], xr[7]);
            transpose8(xi[0], xi[1], xi[2], xi[3], xi[4], xi[5], xi[6], xi[7]);
            for (int l = 0; l < 8; ++l) {
                _mm256_storeu_ps(G::row(out, h, 0, rev3[l]) + 8 * c, xr[l]);
                _mm256_storeu_ps(G::row(out, h, 1, rev3[l]) + 8 * c, xi[l]);
            }
        }
}

// From this length on the rows of the first step collide in the cache.
constexpr uint32_t kBufferedReversal = 8192;

template <bool Inverse, bool UpperZero = false>
void reverseAndFirst8Buffered(float* re, float* im, uint32_t n, const uint32_t* tileReversed) {
    const ReversalGroups groups{re, im, n / 8, n / 16};
    const uint32_t tiles = n / 64;
    const int rows = UpperZero ? 4 : 8;
    alignas(32) float in[2][ReversalGroups::kGroupFloats];
    alignas(32) float out[2][ReversalGroups::kGroupFloats];
    for (uint32_t m = 0; m < tiles / 2; m += 2) {
        const uint32_t r = tileReversed[m];
        if (r < m) continue;
        groups.gather(m, in[0], rows);
        if (r == m) {
            first8OfGroup<Inverse, UpperZero>(in[0], out[0]);
            groups.scatter(m, out[0]);
            continue;
        }
        groups.gather(r, in[1], rows);
        first8OfGroup<Inverse, UpperZero>(in[0], out[1]);
        first8OfGroup<Inverse, UpperZero>(in[1], out[0]);
        groups.scatter(m, out[0]);
        groups.scatter(r, out[1]);
    }
}

inline __m256 twiddleImag(const float* p, __m256 sign) { return _mm256_xor_ps(_mm256_loadu_ps(p), sign); }

// Eight radix-4 butterflies at offset j of the block starting at r0/i0.
template <bool Inverse>
inline void butterflies4(float* r0, float* i0, uint32_t q, __m256 c1r, __m256 c1i, __m256 c2r, __m256 c2i, __m256 c3r,
                         __m256 c3i) {
    const __m256 ar = _mm256_loadu_ps(r0), ai = _mm256_loadu_ps(i0);
    __m256 br, bi, cr, ci, dr, di;
    cmul(c2r, c2i, _mm256_loadu_ps(r0 + q), _mm256_loadu_ps(i0 + q), br, bi);
    cmul(c1r, c1i, _mm256_loadu_ps(r0 + 2 * q), _mm256_loadu_ps(i0 + 2 * q), cr, ci);
    cmul(c3r, c3i, _mm256_loadu_ps(r0 + 3 * q), _mm256_loadu_ps(i0 + 3 * q), dr, di);
    const __m256 spr = _mm256_add_ps(ar, br), spi = _mm256_add_ps(ai, bi);
    const __m256 smr = _mm256_sub_ps(ar, br), smi = _mm256_sub_ps(ai, bi);
    const __m256 tpr = _mm256_add_ps(cr, dr), tpi = _mm256_add_ps(ci, di);
    __m256 ur, ui;
    turn<Inverse>(_mm256_sub_ps(cr, dr), _mm256_sub_ps(ci, di), ur, ui);
    _mm256_storeu_ps(r0, _mm256_add_ps(spr, tpr));
    _mm256_storeu_ps(i0, _mm256_add_ps(spi, tpi));
    _mm256_storeu_ps(r0 + q, _mm256_add_ps(smr, ur));
    _mm256_storeu_ps(i0 + q, _mm256_add_ps(smi, ui));
    _mm256_storeu_ps(r0 + 2 * q, _mm256_sub_ps(spr, tpr));
    _mm256_storeu_ps(i0 + 2 * q, _mm256_sub_ps(spi, tpi));
    _mm256_storeu_ps(r0 + 3 * q, _mm256_sub_ps(smr, ur));
    _mm256_storeu_ps(i0 + 3 * q, _mm256_sub_ps(smi, ui));
}

// The radix-2 level from length 8 to 16 fused with the radix-4 stage from 16
// to 64, block of 64 after block: one pass over the data instead of two.
// The block's vectors v0..v7 pair up (v0, v1), (v2, v3), ... for the radix-2
// level; the radix-4 stage then joins v0, v2, v4, v6 (twiddles j = 0..7) and
// v1, v3, v5, v7 (j = 8..15).
template <bool Inverse>
void radix2and4by16(float* re, float* im, uint32_t n, const float* wr16, const float* wi16, const float* w1r,
                    const float* w1i, const float* w2r, const float* w2i, const float* w3r, const float* w3i) {
    const __m256 sign = Inverse ? _mm256_set1_ps(-0.0f) : _mm256_setzero_ps();
    const __m256 c_r = _mm256_loadu_ps(wr16);
    const __m256 c_i = twiddleImag(wi16, sign);
    for (uint32_t s = 0; s < n; s += 64) {
        float* r = re + s;
        float* i = im + s;
        for (int p = 0; p < 8; p += 2) {
            __m256 ar = _mm256_loadu_ps(r + 8 * p), ai = _mm256_loadu_ps(i + 8 * p);
            __m256 br, bi;
            cmul(c_r, c_i, _mm256_loadu_ps(r + 8 * p + 8), _mm256_loadu_ps(i + 8 * p + 8), br, bi);
            bfly(ar, ai, br, bi);
            _mm256_storeu_ps(r + 8 * p, ar), _mm256_storeu_ps(i + 8 * p, ai);
            _mm256_storeu_ps(r + 8 * p + 8, br), _mm256_storeu_ps(i + 8 * p + 8, bi);
        }
        for (uint32_t j = 0; j < 16; j += 8)
            butterflies4<Inverse>(r + j, i + j, 16, _mm256_loadu_ps(w1r + j), twiddleImag(w1i + j, sign),
                                  _mm256_loadu_ps(w2r + j), twiddleImag(w2i + j, sign), _mm256_loadu_ps(w3r + j),
                                  twiddleImag(w3i + j, sign));
    }
}

template <bool Inverse>
void radix4(float* re, float* im, uint32_t n, uint32_t q, const float* w1r, const float* w1i, const float* w2r,
            const float* w2i, const float* w3r, const float* w3i) {
    const __m256 sign = Inverse ? _mm256_set1_ps(-0.0f) : _mm256_setzero_ps();
    auto twiddles = [&](uint32_t j, __m256* c) {
        c[0] = _mm256_loadu_ps(w1r + j), c[1] = twiddleImag(w1i + j, sign);
        c[2] = _mm256_loadu_ps(w2r + j), c[3] = twiddleImag(w2i + j, sign);
        c[4] = _mm256_loadu_ps(w3r + j), c[5] = twiddleImag(w3i + j, sign);
    };
    __m256 c[6];
    if (q <= 64) {
        // Short quarters, many blocks: each twiddle vector is loaded once
        // and serves every block.
        for (uint32_t j = 0; j < q; j += 8) {
            twiddles(j, c);
            for (uint32_t s = 0; s < n; s += 4 * q)
                butterflies4<Inverse>(re + s + j, im + s + j, q, c[0], c[1], c[2], c[3], c[4], c[5]);
        }
        return;
    }
    // Long quarters: block after block, eight streams at a time.
    for (uint32_t s = 0; s < n; s += 4 * q) {
        for (uint32_t j = 0; j < q; j += 8) {
            twiddles(j, c);
            butterflies4<Inverse>(re + s + j, im + s + j, q, c[0], c[1], c[2], c[3], c[4], c[5]);
        }
    }
}

// Real and imaginary parts whose addresses agree closely in their low 12
// bits make the processor take loads of one for possible overlaps with
// stores to the other, and crowd the same cache sets: the passes then take
// up to 40 % longer. Allocations of the same size in a row lie so, e.g. two
// buffers of n floats with only the allocator's header between. Where that
// is so, or a part lies off a vector boundary, the passes that run in the
// cache get one part moved to a stack area placed well.
constexpr uintptr_t kPage = 4096;
constexpr uintptr_t kTooClose = 256;   // bytes, modulo a page
constexpr uintptr_t kWellApart = 800;  // where the moved part goes

// The stages up to transforms of kBlock values run block by block while the
// block stays in the cache; only the longer ones pass over all data. 4096
// values (32 KB of real and imaginary parts) stay in the first-level cache;
// longer blocks measured slower from 8192 points on.
constexpr uint32_t kBlock = 4096;

inline bool partsTooClose(const float* re, const float* im) {
    const uintptr_t apart = (reinterpret_cast<uintptr_t>(im) - reinterpret_cast<uintptr_t>(re)) % kPage;
    return apart < kTooClose || apart > kPage - kTooClose;
}

// Room for one part of a block: on a cache line about kWellApart bytes after
// `other`, modulo a page.
// Transforms up to eight blocks are moved as a whole (132 KB of stack), so
// that their passes over all data find the parts well placed too: the copy
// costs less than a fifth of what it saves there.
constexpr uint32_t kMovedWhole = 8 * kBlock;

template <uint32_t Capacity>
struct PlacementArea {
    alignas(64) char bytes[Capacity * sizeof(float) + kPage];

    float* after(const float* other) {
        const uintptr_t apart = reinterpret_cast<uintptr_t>(other) + kWellApart - reinterpret_cast<uintptr_t>(bytes);
        return reinterpret_cast<float*>(bytes + apart % kPage / 64 * 64);
    }
};

// The part worth moving: one too close to the other, or off a vector
// boundary (every vector of it would span two cache lines in turn); none
// where both lie well.
inline float* partToMove(float* re, float* im) {
    const bool realOff = reinterpret_cast<uintptr_t>(re) % 32 != 0;
    const bool imagOff = reinterpret_cast<uintptr_t>(im) % 32 != 0;
    if (realOff && !imagOff) return re;
    if (imagOff || partsTooClose(re, im)) return im;
    return nullptr;
}

// Runs work(re, im) on `count` values with the part partToMove names moved
// to a well-placed stack area and back.
template <uint32_t Capacity, class Work>
void withPartsWellPlaced(float* re, float* im, uint32_t count, Work work) {
    float* const goes = partToMove(re, im);
    if (goes == nullptr) {
        work(re, im);
        return;
    }
    PlacementArea<Capacity> area;
    float* const moved = area.after(goes == re ? im : re);
    const std::size_t bytes = std::size_t(count) * sizeof(float);
    std::memcpy(moved, goes, bytes);
    if (goes == re)
        work(moved, im);
    else
        work(re, moved);
    std::memcpy(goes, moved, bytes);
}


}  // namespace
}  // namespace lc
