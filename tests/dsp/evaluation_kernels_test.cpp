// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/evaluation_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dsp/fft.h"

namespace lc {
namespace {

// Spectra as the evaluation meets them: powers over many decades (their
// products overflow a float), bins without power, cross spectra of either
// sign; and bins of unit power with subnormal real parts, where a product
// of the TOP function rounded apart from the sum it enters differs from one
// fused into it.
struct Spectra {
    std::vector<float> s12r, s12i, s1, s2;
};

Spectra randomSpectra(std::size_t bins, uint32_t seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), decade(-20.0f, 30.0f);
    std::uniform_int_distribution<int> kind(0, 9);
    Spectra s{std::vector<float>(bins), std::vector<float>(bins), std::vector<float>(bins), std::vector<float>(bins)};
    for (std::size_t k = 0; k < bins; ++k) {
        if (kind(gen) == 2) {
            s.s1[k] = s.s2[k] = 1.0f;
            s.s12r[k] = std::ldexp(unit(gen), -128);
            s.s12i[k] = unit(gen);
            continue;
        }
        const float scale = std::pow(10.0f, decade(gen));
        s.s1[k] = kind(gen) == 0 ? 0.0f : scale * (1.5f + unit(gen));
        s.s2[k] = kind(gen) == 0 ? 0.0f : scale * (1.5f + unit(gen));
        s.s12r[k] = scale * unit(gen);
        s.s12i[k] = kind(gen) == 1 ? -0.0f : scale * unit(gen);
    }
    return s;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Outputs start as NaN with room behind them: whatever a loop leaves alone
// must be left alone by the other too.
std::vector<float> untouched(std::size_t size) { return std::vector<float>(size + 40, std::nanf("")); }

TEST(EvaluationKernels, Avx512CoherenceGivesThePlainLoopsFloats) {
    if (!FftPlan::avx512Available()) GTEST_SKIP() << "no AVX-512 on this processor";
    for (std::size_t bins : {1u, 7u, 8u, 9u, 16u, 33u, 129u, 2049u}) {
        const Spectra s = randomSpectra(bins, uint32_t(bins));
        std::vector<float> betrag = untouched(bins), coherence = untouched(bins), copy = untouched(bins);
        std::vector<float> wideBetrag = betrag, wideCoherence = coherence, wideCopy = copy;
        coherenceBins(s.s12r.data(), s.s12i.data(), s.s1.data(), s.s2.data(), bins, betrag.data(), coherence.data(),
                      copy.data());
        ASSERT_TRUE(coherenceBinsAvx512(s.s12r.data(), s.s12i.data(), s.s1.data(), s.s2.data(), bins, wideBetrag.data(),
                                        wideCoherence.data(), wideCopy.data()));
        EXPECT_TRUE(sameBits(betrag, wideBetrag)) << bins;
        EXPECT_TRUE(sameBits(coherence, wideCoherence)) << bins;
        EXPECT_TRUE(sameBits(copy, wideCopy)) << bins;
    }
}

TEST(EvaluationKernels, Avx512FoldGivesThePlainLoopsFloats) {
    if (!FftPlan::avx512Available()) GTEST_SKIP() << "no AVX-512 on this processor";
    struct Case {
        uint32_t n, lo, hi;
        int exponent;  // of the TOP function's factor
    };
    const Case cases[] = {{64, 0, 32, 0},       {64, 1, 2, 5},         {128, 3, 40, -30},     {128, 0, 17, 12},
                          {4096, 0, 2048, 0},   {4096, 100, 1701, -7}, {4096, 2047, 2048, 3}, {4096, 20, 20, 0},
                          {8192, 1, 4096, 100}, {8192, 5, 4091, -100}, {4096, 0, 2048, -130}};
    for (const Case& c : cases) {
        const Spectra s = randomSpectra(c.n / 2 + 1, c.n + c.lo);
        const float up = std::ldexp(1.0f, c.exponent);
        std::vector<float> re = untouched(c.n + 1), im = untouched(c.n + 1);
        std::vector<float> wideRe = re, wideIm = im;
        foldBothCurves(s.s12r.data(), s.s12i.data(), s.s1.data(), s.s2.data(), c.lo, c.hi, c.n, up, re.data(),
                       im.data());
        ASSERT_TRUE(foldBothCurvesAvx512(s.s12r.data(), s.s12i.data(), s.s1.data(), s.s2.data(), c.lo, c.hi, c.n, up,
                                         wideRe.data(), wideIm.data()));
        const std::string where = "n " + std::to_string(c.n) + " band " + std::to_string(c.lo) + "-" +
                                  std::to_string(c.hi);
        EXPECT_TRUE(sameBits(re, wideRe)) << where;
        EXPECT_TRUE(sameBits(im, wideIm)) << where;
    }
}

TEST(EvaluationKernels, Avx512LagWindowGivesThePlainLoopsFloats) {
    if (!FftPlan::avx512Available()) GTEST_SKIP() << "no AVX-512 on this processor";
    for (uint32_t n : {64u, 128u, 256u, 4096u, 8192u, 131072u}) {
        std::mt19937 gen(n);
        std::uniform_real_distribution<float> dist(-1e6f, 1e6f);
        std::vector<float> x(n + 1);
        for (auto& v : x) v = dist(gen);
        for (float scale : {1.0f, std::ldexp(1.0f, -37)}) {
            std::vector<float> fko = untouched(n / 2 + 1), wide = fko;
            lagWindow(x.data(), n, fko.data(), scale);
            ASSERT_TRUE(lagWindowAvx512(x.data(), n, wide.data(), scale));
            EXPECT_TRUE(sameBits(fko, wide)) << n << " scale " << scale;
        }
    }
    // Too short for one vector per half: left to the plain loop.
    std::vector<float> x(33, 1.0f), fko(17);
    EXPECT_FALSE(lagWindowAvx512(x.data(), 32, fko.data(), 1.0f));
}

}  // namespace
}  // namespace lc
