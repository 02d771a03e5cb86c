// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/fft.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "dsp/vector_clones.h"

namespace lc {

namespace {

uint32_t reverseBits(uint32_t x, int bits) {
    uint32_t r = 0;
    for (int b = 0; b < bits; ++b) {
        r = (r << 1) | (x & 1u);
        x >>= 1;
    }
    return r;
}

// C[k] = A[k] + i B[k] into bins 0..n/2-1 (see inverseToReal).
LC_VECTOR_CLONES void splitHalves(float* __restrict re, float* __restrict im, uint32_t n, const float* __restrict wr,
                                  const float* __restrict wi) {
    const uint32_t h = n / 2;
    const float* __restrict upperRe = re + h;
    const float* __restrict upperIm = im + h;
    for (uint32_t k = 0; k < h; ++k) {
        const float ar = re[k] + upperRe[k], ai = im[k] + upperIm[k];
        const float dr = re[k] - upperRe[k], di = im[k] - upperIm[k];
        const float br = dr * wr[k] + di * wi[k], bi = di * wr[k] - dr * wi[k];
        re[k] = ar - bi;
        im[k] = ai + br;
    }
}

}  // namespace

bool FftPlan::prepare(uint32_t n) {
    if (n < 2 || !std::has_single_bit(n)) return false;
    if (n == n_) return true;
    return build(n, true);
}

// cos(pi m / (2Q)) for m = 0..Q, the first quadrant of the angles of the
// largest stage Q. Each is computed straight from cos/sin in double, so no
// error builds up along a recurrence and long transforms stay accurate; the
// other quadrants differ by sign and by cos and sin trading places, so every
// factor of every stage is taken from here, and one sincos per eighth of the
// circle is all the trigonometry a plan needs.
class QuarterCircle {
public:
    // quarter: a power of two.
    explicit QuarterCircle(uint32_t quarter)
        : quarter_(quarter), bits_(std::countr_zero(quarter)), cos_(std::size_t(quarter) + 1) {
        for (uint32_t m = 0; 2 * m <= quarter; ++m) {
            const double theta = std::numbers::pi * double(m) / (2.0 * double(quarter));
            cos_[m] = std::cos(theta);
            cos_[quarter - m] = std::sin(theta);
        }
    }
    // cos and sin of pi m / (2Q), any m.
    void at(uint64_t m, float& c, float& s) const {
        const uint64_t q = quarter_;
        const uint64_t r = m & (q - 1);
        switch ((m >> bits_) & 3) {
            case 0: c = float(cos_[r]), s = float(cos_[q - r]); break;
            case 1: c = float(-cos_[q - r]), s = float(cos_[r]); break;
            case 2: c = float(-cos_[r]), s = float(-cos_[q - r]); break;
            default: c = float(cos_[q - r]), s = float(-cos_[r]); break;
        }
    }

private:
    uint32_t quarter_;
    int bits_;
    std::vector<double> cos_;
};

// The factors of the largest stage Q: cos/sin of theta, 2 theta and 3 theta
// with theta = pi j / (2Q). The angle of a stage q at j is bit for bit that
// of the largest stage at j Q/q (the products differ by powers of two only),
// so the other stages, and those of the half-length plan, take theirs from
// these; so does the real transform's e^{2 pi i k / n} (Q = n/4).
struct FftPlan::StageFactors {
    uint32_t quarter = 0;  // Q
    std::vector<float> c1, s1, c2, s2, c3, s3;
    std::optional<QuarterCircle> circle;

    explicit StageFactors(uint32_t q) : quarter(q) {
        for (auto* v : {&c1, &s1, &c2, &s2, &c3, &s3}) v->resize(q);
        if (q == 0) return;
        circle.emplace(q);
        for (uint32_t j = 0; j < q; ++j) {
            circle->at(j, c1[j], s1[j]);
            circle->at(2 * uint64_t(j), c2[j], s2[j]);
            circle->at(3 * uint64_t(j), c3[j], s3[j]);
        }
    }
};

bool FftPlan::build(uint32_t n, bool withHalf) {
    const int bits = std::countr_zero(n);
    uint32_t largest = 0;
    for (uint32_t q = bits % 2 ? 2 : 1; 4 * q <= n; q *= 4) largest = q;
    const StageFactors factors(largest);
    return build(n, withHalf, factors);
}

bool FftPlan::build(uint32_t n, bool withHalf, const StageFactors& factors) {
    constexpr uint32_t kLineFloats = 64 / sizeof(float);
    const int bits = std::countr_zero(n);
    // Bit reversal by the recurrence rev(i) = rev(i / 2) / 2 + (i odd) n / 2.
    std::vector<uint32_t> reversed(n, 0);
    swaps_.clear();
    swaps_.reserve(n);
    for (uint32_t i = 1; i < n; ++i) {
        reversed[i] = (reversed[i >> 1] >> 1) | ((i & 1u) << (bits - 1));
        if (i < reversed[i]) {
            swaps_.push_back(i);
            swaps_.push_back(reversed[i]);
        }
    }

    tileReversed_.clear();
    if (bits >= 6)
        for (uint32_t t = 0; t < n / 64; ++t) tileReversed_.push_back(reverseBits(t, bits - 6));

    // An odd power of two starts with one radix-2 stage; then every radix-4
    // stage joins four transforms of length q into one of length 4q.
    radix2First_ = (bits % 2) != 0;
    stages_.clear();
    w1r_.clear(), w1i_.clear(), w2r_.clear(), w2i_.clear(), w3r_.clear(), w3i_.clear();
    for (uint32_t q = radix2First_ ? 2 : 1; 4 * q <= n; q *= 4) {
        // Each stage's factors start on a cache line (kLineFloats apart).
        const uint32_t offset = (static_cast<uint32_t>(w1r_.size()) + kLineFloats - 1) / kLineFloats * kLineFloats;
        stages_.push_back({q, offset});
        for (auto* w : {&w1r_, &w1i_, &w2r_, &w2i_, &w3r_, &w3i_}) w->resize(offset + q);
        const uint32_t stride = factors.quarter / q;
        for (uint32_t j = 0; j < q; ++j) {
            const uint32_t at = j * stride;
            w1r_[offset + j] = factors.c1[at];
            w1i_[offset + j] = factors.s1[at];
            w2r_[offset + j] = factors.c2[at];
            w2i_[offset + j] = factors.s2[at];
            w3r_[offset + j] = factors.c3[at];
            w3i_[offset + j] = factors.s3[at];
        }
    }
    for (int j = 0; j < 8; ++j) {
        w16r_[j] = float(std::cos(std::numbers::pi * j / 8.0));
        w16i_[j] = float(std::sin(std::numbers::pi * j / 8.0));
    }
    wnr_.clear(), wni_.clear(), half_.clear();
    if (withHalf && n >= 4) {
        // 2 pi k / n = pi k / (2Q) with Q = n/4.
        wnr_.resize(n / 2);
        wni_.resize(n / 2);
        for (uint32_t k = 0; k < n / 2; ++k) factors.circle->at(k, wnr_[k], wni_[k]);
        half_.emplace_back();
        half_.front().build(n / 2, false, factors);  // complex transforms only
        half_.front().useVector_ = useVector_;
    }
    n_ = n;
    return true;
}

std::size_t FftPlan::memoryBytes() const {
    return (swaps_.capacity() + tileReversed_.capacity()) * sizeof(uint32_t) + stages_.capacity() * sizeof(Stage) +
           (w1r_.capacity() + w1i_.capacity() + w2r_.capacity() + w2i_.capacity() + w3r_.capacity() + w3i_.capacity() +
            wnr_.capacity() + wni_.capacity()) *
               sizeof(float) +
           (half_.empty() ? 0 : half_.front().memoryBytes());
}

void FftPlan::permute(float* re, float* im) const {
    const uint32_t* s = swaps_.data();
    const std::size_t count = swaps_.size();
    for (std::size_t p = 0; p < count; p += 2) {
        const uint32_t i = s[p], j = s[p + 1];
        const float tr = re[i], ti = im[i];
        re[i] = re[j], im[i] = im[j];
        re[j] = tr, im[j] = ti;
    }
}

void FftPlan::transformScalar(bool inverse, float* re, float* im) const {
    const uint32_t n = n_;
    permute(re, im);

    if (radix2First_) {
        for (uint32_t i = 0; i < n; i += 2) {
            const float ar = re[i], ai = im[i], br = re[i + 1], bi = im[i + 1];
            re[i] = ar + br, im[i] = ai + bi;
            re[i + 1] = ar - br, im[i + 1] = ai - bi;
        }
    }

    // The inverse direction uses the conjugate twiddles and -i for +i.
    const float sg = inverse ? -1.0f : 1.0f;
    for (const Stage& st : stages_) {
        const uint32_t q = st.quarter;
        const float* w1r = w1r_.data() + st.offset;
        const float* w1i = w1i_.data() + st.offset;
        const float* w2r = w2r_.data() + st.offset;
        const float* w2i = w2i_.data() + st.offset;
        const float* w3r = w3r_.data() + st.offset;
        const float* w3i = w3i_.data() + st.offset;
        for (uint32_t s = 0; s < n; s += 4 * q) {
            // After the bit reversal the four quarters of the block hold the
            // transforms of the samples = 0, 2, 1, 3 (mod 4).
            float* r0 = re + s;
            float* i0 = im + s;
            for (uint32_t j = 0; j < q; ++j) {
                const float c1r = w1r[j], c1i = sg * w1i[j];
                const float c2r = w2r[j], c2i = sg * w2i[j];
                const float c3r = w3r[j], c3i = sg * w3i[j];
                const float ar = r0[j], ai = i0[j];
                const float xr = r0[j + q], xi = i0[j + q];
                const float yr = r0[j + 2 * q], yi = i0[j + 2 * q];
                const float zr = r0[j + 3 * q], zi = i0[j + 3 * q];
                const float br = c2r * xr - c2i * xi, bi = c2r * xi + c2i * xr;
                const float cr = c1r * yr - c1i * yi, ci = c1r * yi + c1i * yr;
                const float dr = c3r * zr - c3i * zi, di = c3r * zi + c3i * zr;
                const float spr = ar + br, spi = ai + bi;  // a + b
                const float smr = ar - br, smi = ai - bi;  // a - b
                const float tpr = cr + dr, tpi = ci + di;  // c + d
                const float tmr = cr - dr, tmi = ci - di;  // c - d
                // (c - d) turned by +i (forward) or -i (inverse)
                const float ur = -sg * tmi, ui = sg * tmr;
                r0[j] = spr + tpr, i0[j] = spi + tpi;
                r0[j + q] = smr + ur, i0[j + q] = smi + ui;
                r0[j + 2 * q] = spr - tpr, i0[j + 2 * q] = spi - tpi;
                r0[j + 3 * q] = smr - ur, i0[j + 3 * q] = smi - ui;
            }
        }
    }
}

void FftPlan::inverseToReal(float* re, float* im) const {
    const uint32_t n = n_;
    if (half_.empty()) {
        transform(true, re, im);
        return;
    }
    // x[2m] + i x[2m+1] is the transform of half the length of
    // C[k] = A[k] + i B[k], with A[k] = X[k] + X[k + n/2] and
    // B[k] = (X[k] - X[k + n/2]) e^{-2 pi i k / n}.
    im[0] = 0.0f;
    splitHalves(re, im, n, wnr_.data(), wni_.data());
    half_.front().transform(true, re, im);
    // Interleave from the top down: every value is read before its place
    // is written.
    for (uint32_t m = n / 2; m-- > 0;) {
        const float even = re[m], odd = im[m];
        re[2 * m] = even;
        re[2 * m + 1] = odd;
    }
}

void FftPlan::transform(bool inverse, float* re, float* im) const {
    if (useVector_)
        transformAvx512(inverse, re, im);
    else
        transformScalar(inverse, re, im);
}

void FftPlan::forwardUpperHalfZero(float* re, float* im) const {
    // The AVX-512 and the scalar paths read the zeros.
    if (useVector_ && !avx512Available() && forwardAvx2UpperHalfZero(re, im)) return;
    std::fill(re + n_ / 2, re + n_, 0.0f);
    std::fill(im + n_ / 2, im + n_, 0.0f);
    transform(false, re, im);
}

void fft(FftPlan& plan, char cinvers, uint32_t uianzahl, float* freal, float* fimag) {
    if (plan.size() != uianzahl && !plan.prepare(uianzahl)) return;
    plan.transform(cinvers != 0, freal, fimag);
}

}  // namespace lc
