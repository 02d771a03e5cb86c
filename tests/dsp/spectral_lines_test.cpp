// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/spectral_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace lc {
namespace {

// Accumulated power spectra of noise: the mean of 16 exponential bins.
std::vector<float> noiseSpectrum(std::size_t bins, unsigned seed) {
    std::mt19937 random(seed);
    std::exponential_distribution<float> power(1.0f);
    std::vector<float> s(bins);
    for (float& v : s) {
        float sum = 0.0f;
        for (int i = 0; i < 16; ++i) sum += power(random);
        v = sum / 16.0f;
    }
    return s;
}

// A tone's bin with the little it leaks into its neighbours.
void plantTone(std::vector<float>& s, std::size_t bin, float height) {
    s[bin] = height;
    s[bin - 1] = s[bin + 1] = height / 5.0f;
}

TEST(SpectralLinesTest, FindsNarrowLinesBothChannelsHearAndNothingElse) {
    std::vector<float> s1 = noiseSpectrum(2049, 1), s2 = noiseSpectrum(2049, 2);
    plantTone(s1, 300, 60.0f), plantTone(s2, 300, 40.0f);              // hum in both
    plantTone(s1, 800, 50.0f), plantTone(s2, 801, 50.0f);              // one bin apart
    plantTone(s1, 1200, 200.0f), plantTone(s2, 1200, 30.0f);           // strongest in ch1, weaker in ch2
    plantTone(s1, 1500, 80.0f);                                        // one channel only
    for (std::size_t b = 1795; b <= 1805; ++b) s1[b] = s2[b] = 40.0f;  // broad: leak noise, not a line

    const std::vector<SpectralLine> lines = commonLines(s1, s2, 10, 2000);
    ASSERT_EQ(lines.size(), 3u);
    // Strongest first by the weaker channel's excess.
    EXPECT_EQ(lines[0].peak, 800u);
    EXPECT_EQ(lines[1].peak, 300u);
    EXPECT_EQ(lines[2].peak, 1200u);
    for (const SpectralLine& line : lines) {
        EXPECT_EQ(line.first, line.peak - 6) << line.peak;
        EXPECT_EQ(line.last, line.peak + 6) << line.peak;
        EXPECT_GE(line.excess, kLineExcess);
    }
}

// A line exactly kLineExcess times its local median counts, one whose
// window's median is a step higher does not: 33 of the 64 bins around it
// at 1 and the rest at 2 give a median of 1, 32 of them give 2.
TEST(SpectralLinesTest, ExcessIsMeasuredAgainstTheExactLocalMedian) {
    for (const auto& [lowBins, found] : {std::pair{33, true}, std::pair{32, false}}) {
        std::vector<float> s(512, 1.0f);
        int placed = 0;
        for (std::size_t b = 256 - 32; b <= 256 + 32; ++b)
            if (b != 256) s[b] = placed++ < lowBins ? 1.0f : 2.0f;
        s[256] = 8.0f;
        EXPECT_EQ(commonLines(s, s, 0, 512).size(), found ? 1u : 0u) << lowBins << " bins at 1";
    }
}

TEST(SpectralLinesTest, AValueThatDoesNotOrderElsewhereLeavesTheLineFound) {
    std::vector<float> s1 = noiseSpectrum(1025, 3), s2 = noiseSpectrum(1025, 4);
    plantTone(s1, 400, 60.0f), plantTone(s2, 400, 60.0f);
    s1[900] = std::numeric_limits<float>::quiet_NaN();
    const std::vector<SpectralLine> lines = commonLines(s1, s2, 0, 1025);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].peak, 400u);
}

}  // namespace
}  // namespace lc
