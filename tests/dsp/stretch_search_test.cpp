// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/stretch_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace lc {
namespace {

constexpr int32_t kZero = 256;
constexpr double kReach = 100.0;  // samples either way

// A band-pass peak (a carrier of 8 samples under a Gaussian envelope whose
// squared width is `spread`) of `height` at `at` samples from zero delay.
void addPeak(std::vector<float>& curve, double at, double height, double spread = 18.0) {
    for (std::size_t i = 0; i < curve.size(); ++i) {
        const double t = double(i) - double(kZero) - at;
        curve[i] += float(height * std::exp(-t * t / spread) * std::cos(2.0 * std::numbers::pi * t / 8.0));
    }
}

struct Case {
    const char* name;
    std::vector<std::pair<double, double>> peaks;  // offset, height
    bool inverted;
    int32_t index;  // offset of the candidate
    int beyond;
    bool inner;
};

TEST(StretchSearch, FindsTheLeaksPeakWithItsPolarityAndNamesASourceAtASensor) {
    const Case cases[] = {
        {"a leak inside", {{30, 1.0}}, false, 30, 0, false},
        {"an inverted leak", {{-40, -1.0}}, true, -40, 0, false},
        {"a louder source beyond the stretch", {{30, 1.0}, {160, 3.0}}, false, 30, 0, false},
        {"an inverted leak and a louder inverted source beyond", {{-20, -1.0}, {-170, -2.0}}, true, -20, 0, false},
        {"a pump beyond channel 2 and a weaker leak", {{100, 2.0}, {-50, 1.0}}, false, -50, 2, true},
        {"a pump beyond channel 1 at a fraction of a sample", {{-100.4, 2.0}, {10, 0.8}}, false, 10, 1, true},
        {"a pump beyond channel 2 alone", {{100, 1.0}}, false, 100, 2, false},
        {"a leak just inside the sensor's tolerance", {{97, 1.0}}, false, 97, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> curve(512, 0.0f);
        for (auto [at, height] : c.peaks) addPeak(curve, at, height);
        const StretchSearch s = searchStretch(curve, kZero, kReach);
        ASSERT_TRUE(s.found);
        EXPECT_EQ(s.inverted, c.inverted);
        EXPECT_NEAR(s.index - kZero, c.index, 1);
        EXPECT_EQ(s.sourceBeyondSensor, c.beyond);
        EXPECT_EQ(s.innerCandidate, c.inner);
        if (c.beyond) {
            EXPECT_NEAR(std::abs(s.sensorPeakIndex - kZero), kReach, 1);
        }
    }
}

TEST(StretchSearch, AnUprightPeakWithDeepSideLobesKeepsItsPolarity) {
    // A narrow band's correlation swings nearly as far below its median as
    // above: the minimum must clearly win before the curve is inverted.
    std::vector<float> curve(512, 0.0f);
    addPeak(curve, 12, 1.0, 200.0);
    ASSERT_LT(*std::min_element(curve.begin(), curve.end()), -0.6f);
    const StretchSearch s = searchStretch(curve, kZero, kReach);
    EXPECT_FALSE(s.inverted);
    EXPECT_EQ(s.index - kZero, 12);
}

TEST(StretchSearch, ACurveWithoutAPeakOrStretchFindsNothing) {
    const std::vector<float> flat(512, 1.0f);
    EXPECT_FALSE(searchStretch(flat, kZero, kReach).found);
    std::vector<float> curve(512, 0.0f);
    addPeak(curve, 10, 1.0);
    EXPECT_FALSE(searchStretch(curve, kZero, std::nan("")).found);
    curve[300] = std::nanf("");
    EXPECT_FALSE(searchStretch(curve, kZero, kReach).found);
    EXPECT_FALSE(searchStretch(std::vector<float>(2, 0.0f), 1, 1.0).found);
}

}  // namespace
}  // namespace lc
