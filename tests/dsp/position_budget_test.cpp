// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/position_budget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/leak_position.h"
#include "dsp/pipe_velocity.h"
#include "records/pipe_sections.h"
#include "records/steuer.h"

namespace lc {
namespace {

struct Section {
    float length, velocity;
    uint8_t material = 8;  // the user's own row of the velocity table
};

TParameterStruct pipe(const std::vector<Section>& sections) {
    TParameterStruct pa{};
    const int n = int(sections.size()) - 1;
    pa.ucsteuer[steuer::kSectionCount] = uint8_t(n);
    for (int s = 0; s <= n; ++s) {
        pa.flaenge[s][n][0] = sections[s].length;
        pa.fvschall[s][n][0] = sections[s].velocity;
        pa.crohrmat[s][n][0] = sections[s].material;
    }
    paralv(pa);
    return pa;
}

// The delay a leak `d1` metres from channel 1 gives on `pa`.
float delayOf(const TParameterStruct& pa, float d1) {
    float lo = -pa.fgeslaufzeit, hi = pa.fgeslaufzeit;
    for (int i = 0; i < 60; ++i) {
        const float mid = (lo + hi) / 2;
        (leakposition(pa, mid).fd1 < d1 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// One section of 150 m at 1260 m/s, the leak at 21.29 m: d1 = (L + v t) / 2,
// so a velocity 5 % off moves it by (L/2 - d1) * 5 % = 2.686 m, a length
// 0.5 % off by L * 0.5 % / 2 = 0.375 m.
TEST(PositionBudget, TermsOfOneSectionByHand) {
    const TParameterStruct pa = pipe({{150.0f, 1260.0f}});
    const float delay = delayOf(pa, 21.29f);
    PositionBudgetInputs in;
    in.velocityRelative = {0.05, 0.0, 0.0};
    const PositionBudget b = positionBudget(pa, delay, 0.004, in);
    EXPECT_NEAR(b.delay_m, 0.004, 1e-12);
    EXPECT_NEAR(b.velocity_m, 2.686, 0.002);
    EXPECT_NEAR(b.length_m, 0.375, 0.001);
    EXPECT_NEAR(b.total_m, std::sqrt(0.004 * 0.004 + 2.686 * 2.686 + 0.375 * 0.375), 0.002);
    EXPECT_EQ(b.largest(), PositionBudget::Term::Velocity);

    // Lengths known to the metre each: half a metre on the position.
    in.length.metres = 1.0;
    EXPECT_NEAR(positionBudget(pa, delay, 0.004, in).length_m, 0.5, 0.001);
    // A leak midway does not move with the velocity at all.
    EXPECT_NEAR(positionBudget(pa, delayOf(pa, 75.0f), 0.004, in).velocity_m, 0.0, 0.002);
}

// The scene: two sections, cast iron then PE; the crew's velocity for the
// PE section is 5 % too high. The position computed with it is off from the
// true one by about what the budget's velocity term says for a 5 %
// uncertainty of that section alone.
TEST(PositionBudget, VelocityTermMatchesAKnownVelocityError) {
    const TParameterStruct truth = pipe({{80.0f, 1250.0f}, {70.0f, 380.0f}});
    for (float leak : {20.0f, 60.0f, 95.0f, 140.0f}) {
        const float delay = delayOf(truth, leak);
        const TParameterStruct assumed = pipe({{80.0f, 1250.0f}, {70.0f, 399.0f}});
        const double error = std::fabs(double(leakposition(assumed, delay).fd1) - leak);
        PositionBudgetInputs in;
        in.velocityRelative = {0.0, 0.05, 0.0};
        const PositionBudget b = positionBudget(assumed, delay, 0.0, in);
        EXPECT_NEAR(b.velocity_m, error, 0.06 * error + 0.01) << "leak at " << leak << " m";
        EXPECT_GT(b.velocity_m, 0.5) << "leak at " << leak << " m";
    }
}

TEST(PositionBudget, VelocityUncertaintyOfTheRecordsSections) {
    // Steel from the table: the material's modulus spread through the
    // velocity; the user's own row and a typed velocity: the default.
    const TParameterStruct pa = pipe({{100.0f, 1260.0f, 1}, {50.0f, 400.0f, 8}});
    const Fluid w = *water(kDefaultWaterTemperatureC);
    const std::array<double, 3> u = recordVelocityUncertainties(pa, w);
    EXPECT_NEAR(u[0], *tableVelocityUncertainty(1, 1260.0, w), 1e-12);
    EXPECT_LT(u[0], 0.01);
    EXPECT_EQ(u[1], kTypedVelocityUncertainty);
}

}  // namespace
}  // namespace lc
