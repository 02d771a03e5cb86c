// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/group_sums.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace lc {
namespace {

// The path the processor runs gives the plain loop's sums to the bit, over
// bins with gaps (excluded bands) and over none.
TEST(GroupSums, VectorPathGivesThePlainLoopsSums) {
    // A fixed seed gives the same data on every run, so a mismatch can be reproduced.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> spectrum(-1e6f, 1e6f);
    std::uniform_real_distribution<double> factor(-2.0, 2.0);
    constexpr std::size_t kBins = 2049;
    std::vector<float> parts[8];
    for (auto& p : parts) {
        p.resize(kBins);
        for (float& v : p) v = spectrum(random);
    }
    std::vector<uint32_t> bins;
    // Of every 97 bins the first 11 are left out, so the list has runs of 86 neighbouring bins
    // with jumps between them.
    for (uint32_t b = 3; b < kBins; ++b)
        if (b % 97 > 10) bins.push_back(b);
    // No bins, a single bin and the full list: the two short counts leave a vector loop nothing or
    // next to nothing to work on. The bin list is the same throughout; count says how much of its
    // start is used.
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, bins.size()}) {
        std::vector<double> table[5];
        for (auto& t : table) {
            t.resize(count);
            for (double& v : t) v = factor(random);
        }
        GroupSumsInput in{{parts[0].data(), parts[1].data(), parts[2].data(), parts[3].data()},
                          {parts[4].data(), parts[5].data(), parts[6].data(), parts[7].data()},
                          bins.data(),
                          count,
                          table[0].data(),
                          table[1].data(),
                          table[2].data(),
                          table[3].data(),
                          table[4].data()};
        // The arrays start uninitialised, so even for a count of 0 both functions have to write
        // all four values.
        double slope[4], curvature[4], plainSlope[4], plainCurvature[4];
        groupSums(in, slope, curvature);
        groupSumsScalar(in, plainSlope, plainCurvature);
        // Comparing bytes is stricter than comparing values: it tells 0.0 from -0.0.
        EXPECT_EQ(std::memcmp(slope, plainSlope, sizeof slope), 0) << count;
        EXPECT_EQ(std::memcmp(curvature, plainCurvature, sizeof curvature), 0) << count;
    }
}

}  // namespace
}  // namespace lc
