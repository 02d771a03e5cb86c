// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace lc {
namespace {

using Complex = std::complex<double>;

// Double-precision reference with the system's sign: sign +1 sums
// x[n] e^{+2 pi i n k / N}.
std::vector<Complex> referenceTransform(std::vector<Complex> x, int sign) {
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        for (std::size_t s = 0; s < n; s += len) {
            for (std::size_t k = 0; k < len / 2; ++k) {
                const Complex w = std::polar(1.0, sign * 2.0 * std::numbers::pi * double(k) / double(len));
                const Complex t = w * x[s + k + len / 2];
                x[s + k + len / 2] = x[s + k] - t;
                x[s + k] += t;
            }
        }
    }
    return x;
}

struct Signal {
    std::vector<float> re, im;
};

Signal randomSignal(uint32_t n, uint32_t seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    Signal s{std::vector<float>(n), std::vector<float>(n)};
    for (uint32_t i = 0; i < n; ++i) s.re[i] = dist(gen), s.im[i] = dist(gen);
    return s;
}

// Relative RMS error of a float result against the double reference.
double relativeRms(const Signal& got, const std::vector<Complex>& want) {
    double err = 0, ref = 0;
    for (std::size_t k = 0; k < want.size(); ++k) {
        err += std::norm(want[k] - Complex(got.re[k], got.im[k]));
        ref += std::norm(want[k]);
    }
    return std::sqrt(err / ref);
}

enum class Path { Scalar, Vector, Wide };

// Runs one path on re/im; false where this processor lacks it.
bool run(const FftPlan& plan, Path path, bool inverse, float* re, float* im) {
    switch (path) {
        case Path::Scalar: plan.transformScalar(inverse, re, im); return true;
        case Path::Vector:
            if (!FftPlan::avx2Available()) return false;
            plan.transformAvx2(inverse, re, im);
            return true;
        case Path::Wide:
            if (!FftPlan::avx512Available()) return false;
            plan.transformAvx512(inverse, re, im);
            return true;
    }
    return false;
}

const char* pathName(Path path) {
    switch (path) {
        case Path::Scalar: return "Scalar";
        case Path::Vector: return "Vector";
        case Path::Wide: return "Avx512";
    }
    return "";
}

// Every power of two the engine uses and the vector paths' special shapes:
// below and above one tile, odd and even counts of levels, one block and
// several, transforms moved as a whole and not.
std::vector<uint32_t> everyLength() {
    std::vector<uint32_t> lengths;
    for (uint32_t n = 2; n <= 131072; n *= 2) lengths.push_back(n);
    return lengths;
}

struct TransformCase {
    uint32_t n;
    bool inverse;
    Path path;
};

class FftAgainstReference : public ::testing::TestWithParam<TransformCase> {};

// Every length (odd and even powers of two, below and above the vector
// tile), both directions and both paths against the double reference: this
// pins the sign convention, the missing scaling and the accuracy.
TEST_P(FftAgainstReference, MatchesDoubleTransformWithTheSystemsSign) {
    const auto [n, inverse, path] = GetParam();
    Signal s = randomSignal(n, 7 + n);
    std::vector<Complex> x(n);
    for (uint32_t i = 0; i < n; ++i) x[i] = Complex(s.re[i], s.im[i]);

    FftPlan plan;
    ASSERT_TRUE(plan.prepare(n));
    if (!run(plan, path, inverse, s.re.data(), s.im.data())) GTEST_SKIP() << "path not on this processor";
    EXPECT_LT(relativeRms(s, referenceTransform(x, inverse ? -1 : +1)), n == 131072 ? 2e-6 : 1e-6);
}

std::vector<TransformCase> transformCases() {
    std::vector<TransformCase> cases;
    for (uint32_t n : everyLength())
        for (bool inverse : {false, true})
            for (Path path : {Path::Scalar, Path::Vector, Path::Wide}) cases.push_back({n, inverse, path});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Lengths, FftAgainstReference, ::testing::ValuesIn(transformCases()), [](const auto& info) {
    return "N" + std::to_string(info.param.n) + (info.param.inverse ? "Inverse" : "Forward") +
           pathName(info.param.path);
});

TEST(Fft, ForwardOfAUnitImpulseAtOneTurnsPositively) {
    // x = delta[n - 1] gives X[k] = e^{+2 pi i k / N}: the forward sign is +.
    const uint32_t n = 256;
    std::vector<float> re(n, 0.0f), im(n, 0.0f);
    re[1] = 1.0f;
    FftPlan plan;
    fft(plan, 0, n, re.data(), im.data());
    for (uint32_t k : {1u, 32u, 64u, 100u}) {
        EXPECT_NEAR(re[k], std::cos(2 * std::numbers::pi * k / n), 1e-6) << k;
        EXPECT_NEAR(im[k], std::sin(2 * std::numbers::pi * k / n), 1e-6) << k;
    }
}

TEST(Fft, ForwardThenInverseReturnsTheInputTimesN) {
    for (uint32_t n : {256u, 2048u}) {
        Signal s = randomSignal(n, 3);
        const Signal original = s;
        FftPlan plan;
        fft(plan, 0, n, s.re.data(), s.im.data());
        fft(plan, 1, n, s.re.data(), s.im.data());
        for (uint32_t i = 0; i < n; ++i) {
            ASSERT_NEAR(s.re[i], original.re[i] * float(n), 1e-3) << i;
            ASSERT_NEAR(s.im[i], original.im[i] * float(n), 1e-3) << i;
        }
    }
}

TEST(Fft, VectorPathAgreesWithScalarPath) {
    if (!FftPlan::avx2Available()) GTEST_SKIP() << "no AVX2 on this processor";
    for (uint32_t n : {64u, 128u, 1024u, 16384u, 32768u, 65536u}) {
        for (bool inverse : {false, true}) {
            Signal a = randomSignal(n, 11), b = a;
            FftPlan plan;
            ASSERT_TRUE(plan.prepare(n));
            plan.transformScalar(inverse, a.re.data(), a.im.data());
            plan.transformAvx2(inverse, b.re.data(), b.im.data());
            double diff = 0, ref = 0;
            for (uint32_t i = 0; i < n; ++i) {
                diff += std::pow(a.re[i] - b.re[i], 2) + std::pow(a.im[i] - b.im[i], 2);
                ref += std::pow(a.re[i], 2) + std::pow(a.im[i], 2);
            }
            EXPECT_LT(std::sqrt(diff / ref), 1e-6) << n << " inverse " << inverse;
        }
    }
}

// The AVX-512 path does the AVX2 path's operations in the same order, so
// the engine's results do not depend on which of them the processor runs.
TEST(Fft, Avx512PathGivesTheAvx2PathsFloats) {
    if (!FftPlan::avx512Available()) GTEST_SKIP() << "no AVX-512 on this processor";
    for (uint32_t n : everyLength()) {
        for (bool inverse : {false, true}) {
            Signal a = randomSignal(n, 13 + n), b = a;
            FftPlan plan;
            ASSERT_TRUE(plan.prepare(n));
            plan.transformAvx2(inverse, a.re.data(), a.im.data());
            plan.transformAvx512(inverse, b.re.data(), b.im.data());
            ASSERT_EQ(std::memcmp(a.re.data(), b.re.data(), n * sizeof(float)), 0) << n << " inverse " << inverse;
            ASSERT_EQ(std::memcmp(a.im.data(), b.im.data(), n * sizeof(float)), 0) << n << " inverse " << inverse;
        }
    }
}

// A block padded with zeros: the transform that takes the upper half as
// zeros gives the full transform's floats to the bit, and never reads that
// half (NaNs there would spread through every bin).
TEST(Fft, UpperHalfTakenAsZeroGivesTheZeroPaddedTransform) {
    for (uint32_t n : everyLength()) {
        for (bool avx2 : {false, true}) {
            if (avx2 && !FftPlan::avx2Available()) continue;
            Signal padded = randomSignal(n, 17 + n), garbage = padded;
            std::fill(padded.re.begin() + n / 2, padded.re.end(), 0.0f);
            std::fill(padded.im.begin() + n / 2, padded.im.end(), 0.0f);
            std::fill(garbage.re.begin() + n / 2, garbage.re.end(), std::numeric_limits<float>::quiet_NaN());
            std::fill(garbage.im.begin() + n / 2, garbage.im.end(), std::numeric_limits<float>::quiet_NaN());
            FftPlan plan;
            ASSERT_TRUE(plan.prepare(n));
            plan.transform(false, padded.re.data(), padded.im.data());
            if (avx2) {
                // The AVX2 path proper, from one tile on; the engine's
                // choice of path below.
                if (!plan.forwardAvx2UpperHalfZero(garbage.re.data(), garbage.im.data())) {
                    EXPECT_LT(n, 64u);
                    continue;
                }
            } else {
                plan.forwardUpperHalfZero(garbage.re.data(), garbage.im.data());
            }
            ASSERT_EQ(std::memcmp(padded.re.data(), garbage.re.data(), n * sizeof(float)), 0) << n << " avx2 " << avx2;
            ASSERT_EQ(std::memcmp(padded.im.data(), garbage.im.data(), n * sizeof(float)), 0) << n << " avx2 " << avx2;
        }
    }
}

class FftPlacement : public ::testing::TestWithParam<Path> {};

// Real and imaginary parts that lie close together modulo a page, as two
// buffers allocated in a row do, take another way through memory on the
// vector paths. The result must not depend on where the parts lie, and
// nothing around them may be touched.
TEST_P(FftPlacement, VectorPathGivesTheSameResultWhereverThePartsLie) {
    const Path path = GetParam();
    struct Placement {
        uint32_t realOffset;  // floats after a page boundary
        int32_t gap;          // floats between the parts, modulo a page
    };
    const Placement placements[] = {{0, 0}, {8, 4}, {4, 0}, {4, 4}, {0, 1020}, {12, -8}, {3, 200}};
    constexpr uint32_t kPageFloats = 1024;
    for (uint32_t n : {64u, 1024u, 4096u, 8192u, 16384u, 32768u, 65536u}) {
        for (bool inverse : {false, true}) {
            const Signal input = randomSignal(n, 5);
            Signal want = input;
            FftPlan plan;
            ASSERT_TRUE(plan.prepare(n));
            if (!run(plan, path, inverse, want.re.data(), want.im.data())) GTEST_SKIP() << "path not on this processor";
            for (const Placement& p : placements) {
                // Pages of room on either side; everything but the parts NaN.
                std::vector<float> block(2 * n + 6 * kPageFloats, std::nanf(""));
                const auto base = reinterpret_cast<uintptr_t>(block.data());
                float* page = block.data() + (kPageFloats - base / sizeof(float) % kPageFloats);
                float* re = page + p.realOffset;
                float* im = re + n + kPageFloats + p.gap;
                std::copy(input.re.begin(), input.re.end(), re);
                std::copy(input.im.begin(), input.im.end(), im);
                run(plan, path, inverse, re, im);
                const std::string where = "n " + std::to_string(n) + " inverse " + std::to_string(inverse) +
                                          " offset " + std::to_string(p.realOffset) + " gap " + std::to_string(p.gap);
                for (uint32_t k = 0; k < n; ++k) {
                    ASSERT_EQ(re[k], want.re[k]) << where << " bin " << k;
                    ASSERT_EQ(im[k], want.im[k]) << where << " bin " << k;
                }
                std::size_t touched = 0;
                for (const float* x = block.data(); x != block.data() + block.size(); ++x)
                    if ((x < re || x >= re + n) && (x < im || x >= im + n) && !std::isnan(*x)) ++touched;
                EXPECT_EQ(touched, 0u) << where;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(VectorPaths, FftPlacement, ::testing::Values(Path::Vector, Path::Wide),
                         [](const auto& info) { return std::string(pathName(info.param)); });

// A Hermitian spectrum transforms into a real sequence; half a transform
// gives it. The imaginary part of bin 0 only reaches the imaginary result.
TEST(Fft, RealResultOfAHermitianSpectrumEqualsTheFullInverse) {
    for (bool vector : {false, true}) {
        for (uint32_t n : {2u, 4u, 8u, 64u, 1024u, 32768u, 131072u}) {
            std::mt19937 gen(n);
            std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
            std::vector<float> re(n + 1), im(n + 1);
            for (uint32_t k = 0; k <= n / 2; ++k) re[k] = dist(gen), im[k] = k == n / 2 ? 0.0f : dist(gen);
            for (uint32_t k = 1; k < n / 2; ++k) re[n - k] = re[k], im[n - k] = -im[k];
            std::vector<float> fullRe = re, fullIm = im;
            FftPlan plan;
            ASSERT_TRUE(plan.prepare(n));
            plan.setVectorPathEnabled(vector);
            plan.transform(true, fullRe.data(), fullIm.data());
            plan.inverseToReal(re.data(), im.data());
            double err = 0, ref = 0;
            for (uint32_t m = 0; m < n; ++m) {
                err += std::pow(double(re[m]) - fullRe[m], 2);
                ref += std::pow(double(fullRe[m]), 2);
            }
            EXPECT_LT(std::sqrt(err / ref), 1e-6) << n << " vector " << vector;
        }
    }
}

TEST(Fft, PlanFollowsTheLengthAndRefusesOthers) {
    FftPlan plan;
    EXPECT_FALSE(plan.prepare(0));
    EXPECT_FALSE(plan.prepare(1));
    EXPECT_FALSE(plan.prepare(384));
    EXPECT_EQ(plan.size(), 0u);
    ASSERT_TRUE(plan.prepare(512));
    EXPECT_EQ(plan.size(), 512u);

    // A length that is not a power of two leaves the data as it was.
    std::vector<float> re(300, 1.5f), im(300, -2.0f);
    fft(plan, 0, 300, re.data(), im.data());
    EXPECT_EQ(re[17], 1.5f);
    EXPECT_EQ(im[299], -2.0f);
    EXPECT_EQ(plan.size(), 512u);

    // A new length re-prepares the plan.
    std::vector<float> re2(1024, 0.0f), im2(1024, 0.0f);
    re2[0] = 1.0f;
    fft(plan, 0, 1024, re2.data(), im2.data());
    EXPECT_EQ(plan.size(), 1024u);
    EXPECT_FLOAT_EQ(re2[1023], 1.0f);
}

}  // namespace
}  // namespace lc
