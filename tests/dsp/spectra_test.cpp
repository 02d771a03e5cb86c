// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/spectra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <numbers>

#include "dsp/array_search.h"
#include "dsp/fft.h"
#include "dsp/pass_kernels.h"
#include "tests/dsp/dsp_fixture.h"

namespace lc {
namespace {

using test::makeState;
using test::val;

// Spectrum of a real block with the system's forward sign, in double.
std::complex<double> dft(const std::vector<float>& x, uint32_t n, uint32_t k) {
    // Every factor after 2.0 * pi is multiplied in double from the left, so m * k cannot wrap in
    // 32 bits at long lengths.
    std::complex<double> s = 0;
    for (uint32_t m = 0; m < n; ++m) s += double(x[m]) * std::polar(1.0, 2.0 * std::numbers::pi * m * k / n);
    return s;
}

// Which channel feeds each of the two sequences for a value of the kind byte: 0 takes channels 1
// and 2, 1 takes channel 1 twice, 2 takes channel 2 twice.
struct KindCase {
    uint8_t kind;
    bool firstFromChannel1, secondFromChannel1;
};

class DatwanKinds : public ::testing::TestWithParam<KindCase> {};

// A mean belongs to the sequence, not to the channel: kind 2 fills freal1 from channel 2 and still
// subtracts fmittelwert1. For kind 0, sample 10 gives 10 - 2.5 = 7.5 in freal1 and -30 + 1 = -29
// in freal2.
TEST_P(DatwanKinds, FirstHalfFromTheChosenChannelMinusTheMeansThenZeros) {
    const auto [kind, firstFrom1, secondFrom1] = GetParam();
    auto st = makeState(256, 10000.0f);
    // Two ramps of different slope, so a wrong channel or a shifted index shows. The 128 samples
    // compared are small integers, which floats hold exactly, hence the exact comparisons below.
    for (std::size_t i = 0; i < st->ikanal1.size(); ++i) st->ikanal1[i] = int32_t(i), st->ikanal2[i] = -3 * int32_t(i);
    st->fmittelwert1 = 2.5f;
    st->fmittelwert2 = -1.0f;
    st->palaS.ucsteuer[steuer::kKind] = kind;
    // Filled with 9 beforehand, so the zeros expected in the upper half can only come from datwan
    // writing them.
    std::fill(st->freal1.begin(), st->freal1.end(), 9.0f);
    std::fill(st->freal2.begin(), st->freal2.end(), 9.0f);
    datwan(*st, st->palaS);
    for (uint32_t i = 0; i < 128; ++i) {
        const float a = float(firstFrom1 ? st->ikanal1[i] : st->ikanal2[i]);
        const float b = float(secondFrom1 ? st->ikanal1[i] : st->ikanal2[i]);
        ASSERT_EQ(st->freal1[i], a - 2.5f) << i;
        ASSERT_EQ(st->freal2[i], b + 1.0f) << i;
    }
    for (uint32_t i = 128; i < 256; ++i) {
        ASSERT_EQ(st->freal1[i], 0.0f) << i;
        ASSERT_EQ(st->freal2[i], 0.0f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Spectra, DatwanKinds,
                         ::testing::Values(KindCase{0, true, false}, KindCase{1, true, true},
                                           KindCase{2, false, false}));

// The end index is exclusive and the output starts at out[0] whatever the start index: (2, 5) with
// mean 5 gives 30 - 5, 40 - 5 and 50 - 5, and out[3] keeps its -1.
TEST(Spectra, DatinrealCopiesTheRangeAndNothingForEqualIndices) {
    const int32_t source[6] = {10, 20, 30, 40, 50, 60};
    float out[4] = {-1, -1, -1, -1};
    datinreal(3, 3, 0.0f, source, out);
    EXPECT_EQ(out[0], -1.0f);
    datinreal(2, 5, 5.0f, source, out);
    EXPECT_EQ(out[0], 25.0f);
    EXPECT_EQ(out[2], 45.0f);
    EXPECT_EQ(out[3], -1.0f);
}

// One pass against the spectra computed straight from their definition:
// 4 |X1|^2 / g1^2, 4 |X2|^2 / g2^2 and 4 conj(X1) X2 / (g1 g2), where X is
// the forward transform of the zero-padded block.
TEST(Spectra, OnePassSeparatesBothChannelsReferredToTheInput) {
    const uint32_t n = 512;
    auto st = makeState(n, 8000.0f);
    test::loadDelayedBlocks(*st, 3, 21, 50.0);
    st->palaS.fverstgelb = 4.0f;
    st->palaS.fverstgruen = 0.5f;
    datwan(*st, st->palaS);
    // The input has to be copied before fftloop, which leaves its transform in freal1 and freal2.
    const std::vector<float> x1(st->freal1.begin(), st->freal1.begin() + n);
    const std::vector<float> x2(st->freal2.begin(), st->freal2.begin() + n);
    fftloop(*st, st->palaS);

    // Bins are 8000 / 512 = 15.6 Hz wide, so bin 1 already lies above the 5 Hz cut. Bin 256 is the
    // last one, n / 2, where a bin and its mirror n - k coincide.
    for (uint32_t k : {1u, 2u, 7u, 100u, 255u, 256u}) {
        // Dividing by the gains refers the spectra to the input: the gain of 0.5 raises channel
        // 2's power by a factor of 4, the gain of 4 lowers channel 1's by 16.
        const auto a = dft(x1, n, k) / 4.0, b = dft(x2, n, k) / 0.5;
        const auto cross = 4.0 * std::conj(a) * b;
        // The cross spectrum's tolerance follows the product of the magnitudes, because the real
        // or the imaginary part alone may be close to zero.
        const double scale = 4.0 * std::abs(a) * std::abs(b);
        EXPECT_NEAR(st->fspec1[k], 4.0 * std::norm(a), 1e-4 * 4.0 * std::norm(a)) << k;
        EXPECT_NEAR(st->fspec2[k], 4.0 * std::norm(b), 1e-4 * 4.0 * std::norm(b)) << k;
        EXPECT_NEAR(st->fspec12real[k], cross.real(), 1e-4 * scale) << k;
        EXPECT_NEAR(st->fspec12imag[k], cross.imag(), 1e-4 * scale) << k;
    }
}

// lastCleared is the highest bin not above 5 Hz, the whole part of 5 * n / fs: 5 * 131072 / 3000 =
// 218.5 gives 218, 5 * 1024 / 1000 = 5.12 gives 5, and 256 points at 10 kHz leave only bin 0.
struct CutCase {
    uint32_t n;
    float fs;
    uint32_t lastCleared;
};

class LowFrequencyCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(LowFrequencyCut, ClearsEveryBinAtOrBelowFiveHertz) {
    const auto [n, fs, last] = GetParam();
    auto st = makeState(n, fs);
    test::loadDelayedBlocks(*st, 0, 5);
    datwan(*st, st->palaS);
    fftloop(*st, st->palaS);
    for (uint32_t u = 0; u <= last; ++u) {
        ASSERT_EQ(st->freal1[u], 0.0f) << u;
        // The mirrored half is cleared too. For u = 0 this reads index n, so the buffers must hold
        // more than n values.
        ASSERT_EQ(st->freal2[n - u], 0.0f) << u;
        // Cleared power bins hold a tiny positive value instead of zero, which keeps them usable
        // as divisors; the cross spectrum is cleared to a true zero.
        ASSERT_EQ(st->fspec1[u], 1e-20f) << u;
        ASSERT_EQ(st->fspec12real[u], 0.0f) << u;
    }
    // The first bin above the cut must still carry signal, which catches a cut that reaches one
    // bin too far.
    EXPECT_GT(st->fspec1[last + 1], 1.0f);
    EXPECT_NE(st->freal1[last + 1], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Spectra, LowFrequencyCut,
                         ::testing::Values(CutCase{256, 10000.0f, 0}, CutCase{131072, 3000.0f, 218},
                                           CutCase{1024, 1000.0f, 5}));

// A cut index found by dividing by the bin width has no usable value for zero, a negative width or
// NaN. All bins up to n / 2 = 128 then count as cut.
TEST(Spectra, BrokenBinWidthClearsEverythingInsteadOfRunningPastTheBuffers) {
    for (float width : {0.0f, -3.0f, NAN}) {
        auto st = makeState(256, 10000.0f);
        st->palaS.ffreqinc = width;
        test::loadDelayedBlocks(*st, 0, 5);
        datwan(*st, st->palaS);
        fftloop(*st, st->palaS);
        for (uint32_t k = 0; k <= 128; ++k) ASSERT_EQ(st->fspec1[k], 1e-20f) << k << " width " << width;
    }
}

// A pass that leaves the padding unwritten gives datwan's and fftloop's
// spectra to the bit, at lengths on either side of the vector paths' tile
// and of their two ways through the bit reversal, whatever the upper halves
// held before.
TEST(Spectra, PassWithoutWritingThePaddingGivesTheSameSpectra) {
    for (uint32_t n : {32u, 256u, 8192u, 16384u}) {
        auto written = makeState(n, 8000.0f), unwritten = makeState(n, 8000.0f);
        for (auto* st : {&written, &unwritten}) {
            test::loadDelayedBlocks(**st, 3, 21, 50.0);
            // Stale values that differ from zero and between the buffers: if transformPass took
            // the unwritten upper halves for data, its spectra would differ.
            std::fill((*st)->freal1.begin(), (*st)->freal1.end(), 7.0f);
            std::fill((*st)->freal2.begin(), (*st)->freal2.end(), -7.0f);
        }
        // The second pass adds to sums that are no longer at their starting value and finds in the
        // buffers whatever the first one left there.
        for (int pass = 0; pass < 2; ++pass) {
            datwan(*written, written->palaS);
            fftloop(*written, written->palaS);
            transformPass(*unwritten, unwritten->palaS);
        }
        for (auto part : {&DspState::fspec1, &DspState::fspec2, &DspState::fspec12real, &DspState::fspec12imag}) {
            const auto& a = (*written).*part;
            const auto& b = (*unwritten).*part;
            ASSERT_EQ(a.size(), b.size());
            // A comparison of bytes also tells -0 from +0, which a comparison of floats would let
            // pass.
            EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << n;
        }
    }
}

// The same block over and over: summation grows linearly, averaging with
// 0.98 after each addition tends to 49 times one pass.
TEST(Spectra, AccumulationSumsOrAveragesThePasses) {
    for (uint8_t mode : {0, 1}) {
        auto st = makeState(256, 10000.0f);
        st->palaS.ucsteuer[steuer::kCombination] = mode;
        test::loadDelayedBlocks(*st, 2, 9);
        datwan(*st, st->palaS);
        // The reference is a single pass in the mode makeState sets; the factors below hold only
        // if that pass is stored without the 0.98 weight.
        auto one = makeState(256, 10000.0f);
        test::loadDelayedBlocks(*one, 2, 9);
        datwan(*one, one->palaS);
        fftloop(*one, one->palaS);

        const int passes = mode == 0 ? 10 : 600;
        // datwan has to run before each fftloop, since the transform has overwritten the samples
        // in freal1 and freal2.
        for (int p = 0; p < passes; ++p) {
            datwan(*st, st->palaS);
            fftloop(*st, st->palaS);
        }
        // Averaging computes s = 0.98 * (s + x) per pass, a geometric series with the sum 0.98 *
        // (1 - 0.98^p) / 0.02. After 600 passes 0.98^600 is about 5e-6, so the factor is within
        // 0.001 of 49.
        const double factor = mode == 0 ? passes : 0.98 * (1 - std::pow(0.98, passes)) / 0.02;
        for (uint32_t k : {3u, 40u, 128u}) {
            EXPECT_NEAR(st->fspec1[k], factor * one->fspec1[k], 1e-4 * factor * one->fspec1[k]) << int(mode);
            EXPECT_NEAR(st->fspec12real[k], factor * one->fspec12real[k],
                        1e-4 * factor * std::abs(one->fspec12real[k]) + 1e-3)
                << int(mode);
        }
        if (mode == 1) {
            EXPECT_NEAR(st->fspec2[40] / one->fspec2[40], 49.0, 0.01);
        }
    }
}

// Both vector loops against the plain loop: AVX2 from 16 points, AVX-512
// from 32 (with a last bin or more left to the plain loop).
TEST(Spectra, VectorAccumulationMatchesThePlainLoopToTheBit) {
    // One vector loop under test: whether this processor can run it, and the shortest transform
    // length it is tried with.
    struct Kernel {
        const char* name;
        bool (*accumulate)(const PassSpectra&);
        bool available;
        uint32_t shortest;
    };
    const Kernel kernels[] = {{"AVX2", accumulateBinsAvx2, FftPlan::avx2Available(), 16},
                              {"AVX-512", accumulateBinsAvx512, FftPlan::avx512Available(), 32}};
    for (const Kernel& kernel : kernels) {
        // Calling a loop whose instructions the processor lacks would end the whole test program,
        // so it is passed over.
        if (!kernel.available) continue;
        for (uint32_t n : {16u, 32u, 64u, 4096u}) {
            if (n < kernel.shortest) continue;
            std::mt19937 gen(n);
            std::uniform_real_distribution<float> dist(-100.0f, 100.0f);
            // One value more than n, because the mirror of bin 0 is index n.
            std::vector<float> zr(n + 1), zi(n + 1);
            for (auto* v : {&zr, &zi})
                for (auto& x : *v) x = dist(gen);
            std::vector<std::vector<float>> plain(4, std::vector<float>(n / 2 + 1, 1e-20f)), vector = plain;
            // Both weights run on the same sums, so the second round starts from the first one's
            // results and not from the tiny starting value.
            for (float weight : {1.0f, 0.98f}) {
                PassSpectra p{zr.data(),       zi.data(),      n, 3.0f, 0.7f, weight, plain[0].data(), plain[1].data(),
                              plain[2].data(), plain[3].data()};
                accumulateBins(p, 0, n / 2);
                // Only the four output pointers change; input, gains and weight stay those the
                // plain loop has just used.
                p.s1 = vector[0].data(), p.s2 = vector[1].data(), p.s12r = vector[2].data(), p.s12i = vector[3].data();
                ASSERT_TRUE(kernel.accumulate(p)) << kernel.name;
            }
            for (int a = 0; a < 4; ++a)
                ASSERT_EQ(std::memcmp(plain[a].data(), vector[a].data(), plain[a].size() * sizeof(float)), 0)
                    << kernel.name << " " << n << " " << a;
        }
    }
}

// The blocks' samples to floats sixteen at a time, every length of a last
// vector, the extremes of the samples (rounded to floats) and a mean that
// cancels some of them: the same floats as datinreal, nothing written beyond.
TEST(Spectra, WideSampleConversionMatchesDatinrealToTheBit) {
    if (!FftPlan::avx512Available()) GTEST_SKIP() << "no AVX-512 on this processor";
    std::mt19937 gen(9);
    std::uniform_int_distribution<int32_t> dist(INT32_MIN, INT32_MAX);
    // Lengths just below, at and just above multiples of sixteen, so the last vector is empty,
    // partly filled or full; 0 must write nothing.
    for (uint32_t count : {0u, 1u, 15u, 16u, 17u, 31u, 40u, 2048u}) {
        std::vector<int32_t> samples(count);
        for (auto& s : samples) s = dist(gen);
        // INT32_MAX has no exact float and rounds to 2^31, so both conversions must round alike.
        // The 7 becomes exactly zero with the mean of 7.
        if (count > 2) samples[0] = INT32_MIN, samples[1] = INT32_MAX, samples[2] = 7;
        for (float mean : {0.0f, 7.0f, -12.5f}) {
            // Twenty values of -1 follow the output and are compared as well, so a write past
            // count shows as a difference.
            std::vector<float> plain(count + 20, -1.0f), wide = plain;
            datinreal(0, count, mean, samples.data(), plain.data());
            ASSERT_TRUE(samplesToFloatAvx512(samples.data(), count, mean, wide.data()));
            ASSERT_EQ(std::memcmp(plain.data(), wide.data(), plain.size() * sizeof(float)), 0)
                << count << " mean " << mean;
        }
    }
}

TEST(Spectra, IdenticalChannelsAreCoherentAboveTheCutAndSilentBinsAreNot) {
    auto st = makeState(1024, 1000.0f);     // cut through bin 5
    st->palaS.ucsteuer[steuer::kKind] = 1;  // both sequences from channel 1
    st->fmittelwert2 = st->fmittelwert1 = 0.0f;
    test::loadDelayedBlocks(*st, 0, 13);
    // The second sequence also comes from channel 1 but subtracts fmittelwert2, so that must equal
    // channel 1's mean or the sequences would differ by a constant.
    st->fmittelwert2 = st->fmittelwert1;
    for (int p = 0; p < 3; ++p) {
        datwan(*st, st->palaS);
        fftloop(*st, st->palaS);
    }
    kohaerenz(*st, st->palaS);
    for (uint32_t k = 6; k <= 512; ++k) {
        // With X1 = X2 the product conj(X1) X2 is the power itself: real, with a magnitude equal
        // to fspec1 and a coherence of 1.
        ASSERT_NEAR(st->fspec12imag[k], 0.0f, 1e-5f * st->fspec1[k]) << k;
        ASSERT_NEAR(st->fkohaerenz[k], 1.0f, 1e-4f) << k;
        // kohaerenz leaves the coherence in freal1 too, so the transform there is gone after the
        // call.
        ASSERT_EQ(st->freal1[k], st->fkohaerenz[k]) << k;
        ASSERT_NEAR(st->fspec12betrag[k], st->fspec1[k], 1e-4f * st->fspec1[k]) << k;
    }
    for (uint32_t k = 0; k <= 5; ++k) {
        EXPECT_EQ(st->fspec1[k], 1e-20f);
        EXPECT_EQ(st->fkohaerenz[k], 0.0f);
    }
}

TEST(Spectra, CoherenceStaysFiniteForVeryLargeAccumulatedSpectra) {
    auto st = makeState(256, 10000.0f);
    // The product of the powers, 6e40, and the squares of the cross parts, 2.25e40, exceed the
    // float range of about 3.4e38. The quotient is an ordinary 4.5 / 6 = 0.75, provided the
    // intermediate steps avoid that overflow.
    std::fill(st->fspec1.begin(), st->fspec1.end(), 3e20f);
    std::fill(st->fspec2.begin(), st->fspec2.end(), 2e20f);
    std::fill(st->fspec12real.begin(), st->fspec12real.end(), 1.5e20f);
    std::fill(st->fspec12imag.begin(), st->fspec12imag.end(), 1.5e20f);
    kohaerenz(*st, st->palaS);
    EXPECT_NEAR(st->fkohaerenz[10], (2 * 1.5 * 1.5) / 6.0, 1e-5);
    EXPECT_NEAR(st->fspec12betrag[10], 1.5e20 * std::sqrt(2.0), 1e15);
}

TEST(Spectra, DisplayMaximaLeaveOutTheLastBin) {
    auto st = makeState(256, 10000.0f);
    for (uint32_t k = 0; k <= 128; ++k) {
        st->fspec1[k] = float(k);
        st->fspec2[k] = float(200 - k);
        st->fspec12real[k] = 1.0f;
    }
    // Bin 128 is n / 2. Its values tower over the others, so a search that included it would
    // report 1e6 and 1e3 where 127 and 1 are expected.
    st->fspec1[128] = 1e6f;
    st->fspec12real[128] = 1e3f;
    kohaerenz(*st, st->palaS);
    EXPECT_EQ(float(val(st->KkohaeS.fmaxkurv)), 1.0f);
    EXPECT_EQ(float(val(st->Kspec1S.fmaxkurv)), 127.0f);
    EXPECT_EQ(float(val(st->Kspec2S.fmaxkurv)), 200.0f);
    EXPECT_EQ(float(val(st->KkreuzS.fmaxkurv)), 1.0f);
}

// The first argument selects the array, 1 for floats and 0 for integers, and the pointer to the
// other may be null. An end at or before the start still reads the value at the start, so the
// start must be a valid index.
TEST(ArraySearch, FirstExtremumWinsAndEmptyRangesGiveTheFirstValue) {
    const float f[] = {1.0f, 5.0f, 2.0f, 5.0f, -4.0f, -4.0f, 0.0f};
    const int32_t i[] = {3, -7, 9, 9, -7, 0};
    int32_t at = -1;
    EXPECT_EQ(fmaxarray(1, 0, 7, at, nullptr, f), 5.0f);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(fmaxarray(1, 2, 7, at, nullptr, f), 5.0f);
    EXPECT_EQ(at, 1);  // relative to the start
    EXPECT_EQ(fminarray(1, 0, 7, at, nullptr, f), -4.0f);
    EXPECT_EQ(at, 4);
    EXPECT_EQ(fmaxarray(0, 0, 6, at, i, nullptr), 9.0f);
    EXPECT_EQ(at, 2);
    EXPECT_EQ(fminarray(0, 0, 6, at, i, nullptr), -7.0f);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(fmaxarray(1, 3, 3, at, nullptr, f), 5.0f);
    EXPECT_EQ(at, 0);
    EXPECT_EQ(fminarray(0, 4, 2, at, i, nullptr), -7.0f);
    EXPECT_EQ(at, 0);
}

// Long float ranges take a vector path (four and sixteen values wide, the
// wider from 64 values on): it must give what the plain scan gives, also
// with ties, signed zeros and NaNs anywhere.
TEST(ArraySearch, LongRangesAgreeWithThePlainScan) {
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> pick(-3, 3), kind(0, 9);
    for (int trial = 0; trial < 1200; ++trial) {
        const int len = 1 + trial % 300;
        std::vector<float> f(len + 3);
        for (auto& x : f) {
            const int k = kind(gen);
            // About one value in ten is NaN and one in five a signed zero; the rest are whole
            // numbers from -3 to 3, so ties for the extremum are frequent.
            x = k == 0 ? NAN : k == 1 ? -0.0f : k == 2 ? 0.0f : float(pick(gen));
        }
        // Starts of 0, 1 and 2 shift the range against the vector width; the three extra elements
        // above leave room for them.
        const int32_t start = trial % 3, end = start + len;
        float best = f[start], least = f[start];
        int32_t bestAt = 0, leastAt = 0;
        for (int32_t i = start + 1; i < end; ++i) {
            // Strict comparisons settle the special cases: the first of equal values stays, +0
            // does not replace -0, a later NaN is passed over, and a NaN at the start is never
            // replaced, leaving position 0.
            if (f[i] > best) best = f[i], bestAt = i - start;
            if (f[i] < least) least = f[i], leastAt = i - start;
        }
        int32_t at = -1;
        const float got = fmaxarray(1, start, end, at, nullptr, f.data());
        ASSERT_EQ(at, bestAt) << trial;
        // Any NaN matches a NaN, whatever its bits; other results must agree in their bytes,
        // including the sign of a zero.
        ASSERT_TRUE(std::isnan(best) ? std::isnan(got) : std::memcmp(&got, &best, 4) == 0) << trial;
        const float low = fminarray(1, start, end, at, nullptr, f.data());
        ASSERT_EQ(at, leastAt) << trial;
        ASSERT_TRUE(std::isnan(least) ? std::isnan(low) : std::memcmp(&low, &least, 4) == 0) << trial;
    }
}

}  // namespace
}  // namespace lc
