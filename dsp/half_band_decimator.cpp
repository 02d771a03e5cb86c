// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/half_band_decimator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

#include "dsp/vector_clones.h"

// The vector path needs GCC's per-function target selection.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define LC_HALF_BAND_HAVE_AVX2 1
#include <immintrin.h>
#else
#define LC_HALF_BAND_HAVE_AVX2 0
#endif

namespace lc {
namespace {

constexpr int kHalfLength = 2 * HalfBandDecimator::kPairs - 1;  // 47: the outermost tap's offset
constexpr double kKaiserBeta = 9.5;
// Outputs computed per round of the kernel: the round's sums stay in the
// first-level cache while every pair of taps adds to them.
constexpr std::size_t kRound = 1024;

// The modified Bessel function I0 by its power series (converges fast for
// the arguments of a Kaiser window).
double besselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 60; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < 1e-17 * sum) break;
    }
    return sum;
}

// y[m] = 0.5 odd[m + 23], then y[m] = fma(pairs[j-1], even[m + 24 - j] +
// even[m + 23 + j], y[m]) for j = 1 .. 24: in this order on every path, so
// that an output does not depend on where a round begins or ends.
inline float halfBandOutput(const float* even, const float* odd, const float* pairs) {
    constexpr int p = HalfBandDecimator::kPairs;
    float y = 0.5f * odd[p - 1];
    for (int j = 1; j <= p; ++j) y = std::fma(pairs[j - 1], even[p - j] + even[p - 1 + j], y);
    return y;
}

void halfBandRoundScalar(const float* even, const float* odd, const float* pairs, std::size_t count, float* out) {
    for (std::size_t m = 0; m < count; ++m) out[m] = halfBandOutput(even + m, odd + m, pairs);
}

#if LC_HALF_BAND_HAVE_AVX2
bool haveAvx2() {
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return available;
}

// Eight outputs per vector, the sums kept in registers over all pairs.
__attribute__((target("avx2,fma"))) void halfBandRoundAvx2(const float* even, const float* odd, const float* pairs,
                                                           std::size_t count, float* out) {
    constexpr int p = HalfBandDecimator::kPairs;
    const __m256 half = _mm256_set1_ps(0.5f);
    std::size_t m = 0;
    for (; m + 16 <= count; m += 16) {
        __m256 y0 = _mm256_mul_ps(half, _mm256_loadu_ps(odd + m + p - 1));
        __m256 y1 = _mm256_mul_ps(half, _mm256_loadu_ps(odd + m + 8 + p - 1));
        for (int j = 1; j <= p; ++j) {
            const __m256 g = _mm256_broadcast_ss(pairs + j - 1);
            const float* before = even + m + p - j;
            const float* after = even + m + p - 1 + j;
            y0 = _mm256_fmadd_ps(g, _mm256_add_ps(_mm256_loadu_ps(before), _mm256_loadu_ps(after)), y0);
            y1 = _mm256_fmadd_ps(g, _mm256_add_ps(_mm256_loadu_ps(before + 8), _mm256_loadu_ps(after + 8)), y1);
        }
        _mm256_storeu_ps(out + m, y0);
        _mm256_storeu_ps(out + m + 8, y1);
    }
    for (; m < count; ++m) out[m] = halfBandOutput(even + m, odd + m, pairs);
}
#endif

// One channel of interleaved 16-bit frames split by phase: frame 2k into
// odd[k], frame 2k + 1 into even[k], each times `scale`. The frames' stride
// known here, the loop vectorises.
LC_VECTOR_CLONES void splitFramePhases(const int16_t* __restrict from, std::size_t pairs, float scale,
                                       float* __restrict odd, float* __restrict even) {
    for (std::size_t k = 0; k < pairs; ++k) {
        odd[k] = float(from[4 * k]) * scale;
        even[k] = float(from[4 * k + 2]) * scale;
    }
}

void halfBandRound(const float* even, const float* odd, const float* pairs, std::size_t count, float* out) {
#if LC_HALF_BAND_HAVE_AVX2
    if (haveAvx2()) return halfBandRoundAvx2(even, odd, pairs, count, out);
#endif
    halfBandRoundScalar(even, odd, pairs, count, out);
}

}  // namespace

HalfBandDecimator::HalfBandDecimator() {
    // Windowed sinc: at the odd offsets t, sin(pi t / 2) / (pi t) under a
    // Kaiser window, scaled so the pairs sum to exactly 0.5 (a gain of 1 at
    // zero frequency, and the half-band symmetry H(f) + H(fs/2 - f) = 1).
    std::array<double, kPairs> h{};
    double sum = 0.0;
    for (int j = 1; j <= kPairs; ++j) {
        const int t = 2 * j - 1;
        const double r = double(t) / double(kHalfLength + 1);
        const double window = besselI0(kKaiserBeta * std::sqrt(1.0 - r * r)) / besselI0(kKaiserBeta);
        h[std::size_t(j - 1)] = std::sin(std::numbers::pi * t / 2.0) / (std::numbers::pi * t) * window;
        sum += 2.0 * h[std::size_t(j - 1)];
    }
    for (int j = 0; j < kPairs; ++j) pairs_[std::size_t(j)] = float(h[std::size_t(j)] * 0.5 / sum);
    even_.assign(4 * kPairs, 0.0f);
    odd_.assign(4 * kPairs, 0.0f);
    evenCount_ = kPairs;
    oddCount_ = kPairs - 1;
}

double HalfBandDecimator::tap(int offset) const {
    offset = std::abs(offset);
    if (offset == 0) return 0.5;
    if (offset % 2 == 0 || offset > kHalfLength) return 0.0;
    return pairs_[std::size_t((offset + 1) / 2 - 1)];
}

void HalfBandDecimator::makeRoom(std::size_t evenMore, std::size_t oddMore) {
    // Grown rarely: the buffers hold one push and the filter's history.
    if (even_.size() < evenCount_ + evenMore) even_.resize(2 * (evenCount_ + evenMore));
    if (odd_.size() < oddCount_ + oddMore) odd_.resize(2 * (oddCount_ + oddMore));
}

std::size_t HalfBandDecimator::produce(float* out) {
    // Output m needs even_[m + 2 kPairs - 1] and odd_[m + kPairs - 1].
    const std::size_t byEven = evenCount_ >= 2 * kPairs ? evenCount_ - (2 * kPairs - 1) : 0;
    const std::size_t byOdd = oddCount_ >= kPairs ? oddCount_ - (kPairs - 1) : 0;
    const std::size_t ready = std::min(byEven, byOdd);
    if (ready == 0) return 0;
    for (std::size_t done = 0; done < ready; done += kRound)
        halfBandRound(even_.data() + done, odd_.data() + done, pairs_.data(), std::min(kRound, ready - done),
                      out + done);
    // The history the next outputs need moves to the front.
    std::copy(even_.begin() + std::ptrdiff_t(ready), even_.begin() + std::ptrdiff_t(evenCount_), even_.begin());
    std::copy(odd_.begin() + std::ptrdiff_t(ready), odd_.begin() + std::ptrdiff_t(oddCount_), odd_.begin());
    evenCount_ -= ready;
    oddCount_ -= ready;
    outputs_ += ready;
    return ready;
}

template <class Sample>
std::size_t HalfBandDecimator::take(const Sample* in, std::size_t stride, std::size_t count, float scale, float* out) {
    if (count == 0) return 0;
    // Input index even goes to odd_, odd to even_ (see the header's layout).
    const std::size_t first = nextIsEven_ ? 0 : 1;
    const std::size_t rest = count - first;
    makeRoom(first + rest / 2, (rest + 1) / 2);
    if (first) even_[evenCount_] = float(in[0]) * scale;
    float* __restrict even = even_.data() + evenCount_ + first;
    float* __restrict odd = odd_.data() + oddCount_;
    const Sample* __restrict from = in + first * stride;
    if constexpr (std::is_same_v<Sample, int16_t>) {
        if (stride == 2) {
            splitFramePhases(from, rest / 2, scale, odd, even);
        } else {
            for (std::size_t k = 0; k < rest / 2; ++k) {
                odd[k] = float(from[2 * k * stride]) * scale;
                even[k] = float(from[(2 * k + 1) * stride]) * scale;
            }
        }
    } else {
        for (std::size_t k = 0; k < rest / 2; ++k) {
            odd[k] = float(from[2 * k * stride]) * scale;
            even[k] = float(from[(2 * k + 1) * stride]) * scale;
        }
    }
    if (rest % 2) odd[rest / 2] = float(from[(rest - 1) * stride]) * scale;
    evenCount_ += first + rest / 2;
    oddCount_ += (rest + 1) / 2;
    nextIsEven_ = rest % 2 == 0;
    inputs_ += count;
    return produce(out);
}

std::size_t HalfBandDecimator::push(const float* in, std::size_t count, float* out) {
    return take(in, 1, count, 1.0f, out);
}

std::size_t HalfBandDecimator::push(const int16_t* in, std::size_t stride, std::size_t count, float* out) {
    return take(in, stride, count, 1.0f / 32768.0f, out);
}

std::size_t HalfBandDecimator::finish(float* out) {
    const std::size_t owed = (inputs_ + 1) / 2;
    if (outputs_ >= owed) return 0;
    makeRoom(2 * kPairs, 2 * kPairs);
    std::fill_n(even_.begin() + std::ptrdiff_t(evenCount_), 2 * kPairs, 0.0f);
    std::fill_n(odd_.begin() + std::ptrdiff_t(oddCount_), 2 * kPairs, 0.0f);
    evenCount_ += 2 * kPairs;
    oddCount_ += 2 * kPairs;
    // Compute into the caller's room only what is owed.
    const std::size_t want = owed - outputs_;
    float scratch[4 * kPairs];
    const std::size_t made = produce(scratch);
    const std::size_t given = std::min(want, made);
    std::copy_n(scratch, given, out);
    outputs_ = owed;
    return given;
}

}  // namespace lc
