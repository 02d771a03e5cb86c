// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/curve_median.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace lc {
namespace {

// The element at index size / 2 of the sorted values.
double sortedMiddle(std::vector<float> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Both medians from one partition are those a full sort gives of the curve
// and of its negation, for odd and even counts, with ties and without.
TEST(CurveMedian, GivesTheMiddleOfTheCurveAndOfItsNegation) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-3.0f, 5.0f);
    std::uniform_int_distribution<int> few(-2, 2);
    for (std::size_t size : {1u, 2u, 3u, 4u, 7u, 64u, 4096u, 4097u}) {
        for (bool ties : {false, true}) {
            std::vector<float> curve(size);
            for (float& v : curve) v = ties ? float(few(random)) : value(random);
            std::vector<float> negated(size);
            std::transform(curve.begin(), curve.end(), negated.begin(), [](float v) { return -v; });
            const CurveMedian m = curveMedian(curve);
            EXPECT_EQ(m.upright, sortedMiddle(curve)) << size << " ties " << ties;
            EXPECT_EQ(m.inverted, sortedMiddle(negated)) << size << " ties " << ties;
        }
    }
}

}  // namespace
}  // namespace lc
