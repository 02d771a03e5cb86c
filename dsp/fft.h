// SPDX-License-Identifier: GPL-3.0-or-later
// The in-place complex FFT on split real/imaginary float arrays.
//
// Sign convention: the forward direction (cinvers = 0) computes
//   X[k] = sum x[n] e^{+2 pi i n k / N},
// the inverse direction (cinvers != 0) the same sum with e^{-...}. Neither
// direction scales, so a forward and an inverse transform in a row return the
// input times N. The correlation relies on this pair of signs for the
// direction of its lag axis.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace lc {

// Tables on whole cache lines: a vector load of sixteen twiddles then
// touches one line instead of two.
template <class T>
struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t kLine{64};
    CacheLineAllocator() = default;
    template <class U>
    CacheLineAllocator(const CacheLineAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kLine)); }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, kLine); }
    template <class U>
    bool operator==(const CacheLineAllocator<U>&) const {
        return true;
    }
};

// Everything one transform length needs that can be computed once: the
// bit-reversal tables, the twiddle factors of every radix-4 stage and the
// plan of half the length for real results. It is meant to be prepared with
// the buffers, so that a pass never allocates; the transform entry points
// prepare it themselves when the length has changed.
class FftPlan {
public:
    // Builds the tables for a power-of-two length n >= 2 (no-op when the
    // plan already has that length). Returns false for any other length.
    bool prepare(uint32_t n);
    uint32_t size() const { return n_; }
    // Bytes held by the tables.
    std::size_t memoryBytes() const;

    // Transforms re/im (n values each) in place with the fastest path
    // available on this processor. prepare(n) must have succeeded.
    void transform(bool inverse, float* re, float* im) const;
    // The plain scalar path, the reference for the vector path.
    void transformScalar(bool inverse, float* re, float* im) const;
    // The AVX2 path; falls back to the scalar one where AVX2 is missing.
    void transformAvx2(bool inverse, float* re, float* im) const;
    // The AVX-512 path: the same floats as the AVX2 path, sooner; falls back
    // to the AVX2 path where AVX-512 is missing.
    void transformAvx512(bool inverse, float* re, float* im) const;
    // The real result of the inverse transform of a Hermitian spectrum, by
    // one transform of half the length: re/im hold bins 0..n-1 (the upper
    // half the mirror of the lower; the imaginary part of bin 0 is ignored,
    // as it reaches only the imaginary result). Afterwards re[0..n-1] holds
    // what transform(true, ...) leaves in re; im is scratch.
    void inverseToReal(float* re, float* im) const;
    // The forward transform of re/im whose values n/2 .. n-1 are zero (a
    // block padded with zeros): those are not read, whatever they hold, and
    // afterwards all n values hold what transform(false, ...) leaves for the
    // zero-padded input, to the bit.
    void forwardUpperHalfZero(float* re, float* im) const;
    // Its AVX2 path; false (doing nothing) where AVX2 is missing or n < 64.
    bool forwardAvx2UpperHalfZero(float* re, float* im) const;

    // True when this processor runs the AVX2 path.
    static bool avx2Available();
    // True when it runs the AVX-512 path too (AVX-512 F, VL and DQ).
    static bool avx512Available();

    // Chooses the path for transform(): false forces the scalar path.
    void setVectorPathEnabled(bool on) {
        useVector_ = on && avx2Available();
        for (FftPlan& h : half_) h.setVectorPathEnabled(on);
    }
    bool vectorPathEnabled() const { return useVector_; }

    // One radix-4 stage: quarters of `quarter` complex values, twiddles
    // w^j, w^2j and w^3j for j = 0..quarter-1 from `offset` in the tables.
    struct Stage {
        uint32_t quarter;
        uint32_t offset;
    };

private:
    struct StageFactors;
    bool build(uint32_t n, bool withHalf);
    bool build(uint32_t n, bool withHalf, const StageFactors& factors);
    void permute(float* re, float* im) const;
    template <bool Inverse, bool UpperZero = false>
    void runAvx2(float* re, float* im) const;
    template <bool Inverse, bool UpperZero = false>
    void runAvx2WellPlaced(float* re, float* im) const;

    template <bool Inverse>
    void runAvx512(float* re, float* im) const;
    template <bool Inverse>
    void runAvx512WellPlaced(float* re, float* im) const;

    uint32_t n_ = 0;
    bool radix2First_ = false;  // odd power of two: one radix-2 stage first
    bool useVector_ = avx2Available();
    std::vector<uint32_t> swaps_;         // pairs (i, j) with i < j to exchange
    std::vector<uint32_t> tileReversed_;  // log2(n) - 6 bits of t reversed, t < n/64
    std::vector<Stage> stages_;
    // Twiddles of the forward direction, per stage: w1 = e^{+i pi j / (2q)},
    // w2 = w1^2, w3 = w1^3. The inverse direction uses their conjugates.
    using Table = std::vector<float, CacheLineAllocator<float>>;
    Table w1r_, w1i_, w2r_, w2i_, w3r_, w3i_;
    // e^{+i pi j / 8}, j = 0..7: the radix-2 stage that joins transforms of
    // length 8 when the vector path needs one.
    float w16r_[8] = {}, w16i_[8] = {};
    // For real results: e^{+2 pi i k / n}, k < n/2, and the plan of half the
    // length (none or one; a vector, as the type is not complete here).
    Table wnr_, wni_;
    std::vector<FftPlan> half_;
};

// The system's FFT entry point: transforms `uianzahl` values in place.
// Prepares the plan on the first call for a new length (the set-up normally
// has done so already); a length that is not a power of two is left untouched.
void fft(FftPlan& plan, char cinvers, uint32_t uianzahl, float* freal, float* fimag);

}  // namespace lc
