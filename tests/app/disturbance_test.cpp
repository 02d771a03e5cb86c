// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/disturbance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/program_state.h"

namespace lc {
namespace {

// Checks how a measured block is accepted or held back by its power in two channels. Each table
// row puts powers and thresholds into a fresh state, makes one call of stoerunterdrueckung, then
// compares the result code and all four thresholds, since the call may also move them. Further
// tests cover the powers it stores in the parameters, repeated calls against a lasting
// disturbance, and setDisturbanceThresholds, which derives new thresholds from those stored
// powers.
struct Thresholds {
    float gelbtief, gelbhoch, gruentief, gruenhoch;
};

struct Case {
    // Also becomes the gtest case name through the generator below, so it must be unique and hold
    // only letters, digits and underscores.
    const char* name;
    uint8_t mode;  // ucsteuer[steuer::kSuppression]: 0 manual, 1 automatic, 2 off
    float power1, power2;
    Thresholds before;
    // 0 accepts the block and 5 is the manual pause. In automatic mode 10 stands for yellow and 20
    // for green, and they add up to 30 when both channels are too loud.
    int result;
    Thresholds after;
};

class DisturbanceCheck : public ::testing::TestWithParam<Case> {};

TEST_P(DisturbanceCheck, ResultAndThresholds) {
    const Case& c = GetParam();
    ProgramState st;
    TParameterStruct pa{};
    pa.ucsteuer[steuer::kSuppression] = c.mode;
    // Unit gain makes the input-referred power equal to the raw power, so the table can compare
    // powers with thresholds directly.
    pa.fverstgelb = pa.fverstgruen = 1.0f;
    pa.fgeslaufzeit = 1.0f;
    st.fleistung1 = c.power1;
    st.fleistung2 = c.power2;
    st.fgelbtief = c.before.gelbtief;
    st.fgelbhoch = c.before.gelbhoch;
    st.fgruentief = c.before.gruentief;
    st.fgruenhoch = c.before.gruenhoch;

    EXPECT_EQ(stoerunterdrueckung(st, pa), c.result);
    EXPECT_FLOAT_EQ(st.fgelbtief, c.after.gelbtief);
    EXPECT_FLOAT_EQ(st.fgelbhoch, c.after.gelbhoch);
    EXPECT_FLOAT_EQ(st.fgruentief, c.after.gruentief);
    EXPECT_FLOAT_EQ(st.fgruenhoch, c.after.gruenhoch);
}

// A power of 6000 exceeds 2000 by twice that threshold, so f = 0.05 * 2 = 0.1 and the pair becomes
// 550 and 2200. A power below the lower threshold becomes the new lower one, with four times its
// value as the upper.
constexpr Thresholds kAround1000{500, 2000, 500, 2000};

// Automatic raise: f = 0.05 * excess ratio * transit time (1 s), kept in 0.05 .. 0.2.
INSTANTIATE_TEST_SUITE_P(
    Modes, DisturbanceCheck,
    ::testing::Values(
        Case{"OffAcceptsEverything", 2, 1e9f, 1e9f, kAround1000, 0, kAround1000},
        Case{"ManualQuietBlockPasses", 0, 1000, 1000, kAround1000, 0, kAround1000},
        Case{"ManualUpperThresholdReachedPauses", 0, 2000, 1000, kAround1000, 5, kAround1000},
        Case{"ManualGreenAbovePauses", 0, 1000, 5000, kAround1000, 5, kAround1000},
        Case{"ManualFallingPowerLowersBothThresholds", 0, 100, 1000, kAround1000, 0, {100, 400, 500, 2000}},
        Case{"AutomaticGreenOnlyRaisesGreen", 1, 1000, 4000, kAround1000, 20, {500, 2000, 525, 2100}},
        Case{"AutomaticYellowStepLimitedTo20Percent", 1, 1e6f, 1000, kAround1000, 10, {600, 2400, 500, 2000}},
        Case{"AutomaticMediumExcess", 1, 6000, 1000, kAround1000, 10, {550, 2200, 500, 2000}},
        Case{"AutomaticBothChannels", 1, 1e6f, 4000, kAround1000, 30, {600, 2400, 525, 2100}},
        Case{"AutomaticExactlyAtUpperIsNotRaised", 1, 2000, 1000, kAround1000, 0, kAround1000},
        Case{"AutomaticFallingPowerFollowed", 1, 1000, 200, kAround1000, 0, {500, 2000, 200, 800}},
        Case{"AutomaticSilenceResetsBoth",
             1,
             0,
             0,
             kAround1000,
             0,
             {kSilentPower, 4 * kSilentPower, kSilentPower, 4 * kSilentPower}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisturbanceCheckPowers, InputReferredPowersNeverBelowSilence) {
    struct {
        float power, gain, vor, nach;
    } cases[] = {
        {4000.0f, 2.0f, 1000.0f, 4000.0f},
        {0.0f, 2.0f, kSilentPower, kSilentPower * 4.0f},
        {1000.0f, 0.0f, kSilentPower, 0.0f},  // a zero gain gives no undefined power
    };
    // The input-referred power is the power divided by the gain squared: 4000 / (2 * 2) = 1000. It
    // is held at kSilentPower or above, and multiplying by the squared gain again gives the power
    // after the gain.
    for (const auto& c : cases) {
        ProgramState st;
        TParameterStruct pa{};
        pa.ucsteuer[steuer::kSuppression] = 2;
        pa.fverstgelb = pa.fverstgruen = c.gain;
        st.fleistung1 = st.fleistung2 = c.power;
        stoerunterdrueckung(st, pa);
        EXPECT_FLOAT_EQ(pa.fleistgelbvor, c.vor) << c.power << " / " << c.gain;
        EXPECT_FLOAT_EQ(pa.fleistgruenvor, c.vor);
        EXPECT_FLOAT_EQ(pa.fleistgelbnach, c.nach);
        // Infinity times a zero gain would be NaN, which is what a plain division by the squared
        // gain would lead to.
        EXPECT_FALSE(std::isnan(pa.fleistgruennach));
    }
}

// A lasting disturbance is always overtaken, even from thresholds of zero
// (a measurement whose last power was never set) or an undefined stretch.
TEST(DisturbanceCheckPowers, AutomaticThresholdsOvertakeALastingDisturbance) {
    for (float transit : {1.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        ProgramState st;
        TParameterStruct pa{};
        pa.ucsteuer[steuer::kSuppression] = 1;
        pa.fverstgelb = pa.fverstgruen = 1.0f;
        pa.fgeslaufzeit = transit;
        st.fleistung1 = 1e6f;
        st.fleistung2 = 1.0f;
        // Counts refused blocks. The bound of 1000 turns thresholds that stop rising into a
        // failure instead of an endless loop.
        int blocks = 0;
        while (stoerunterdrueckung(st, pa) != kBlockAccepted) ASSERT_LT(++blocks, 1000) << transit;
        EXPECT_GT(blocks, 0);
        EXPECT_GE(st.fgelbhoch, 1e6f);
    }
}

TEST(DisturbanceThresholds, TwiceAndHalfTheLastPowers) {
    ProgramState st;
    TParameterStruct pa{};
    pa.fleistgelbvor = 10.0f;
    pa.fleistgruenvor = 3.0f;
    // The upper threshold is four times the lower, the same ratio that a falling power produces in
    // stoerunterdrueckung.
    setDisturbanceThresholds(st, pa);
    EXPECT_FLOAT_EQ(st.fgelbhoch, 20.0f);
    EXPECT_FLOAT_EQ(st.fgelbtief, 5.0f);
    EXPECT_FLOAT_EQ(st.fgruenhoch, 6.0f);
    EXPECT_FLOAT_EQ(st.fgruentief, 1.5f);
}

}  // namespace
}  // namespace lc
