// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/pipe_velocity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace lc {
namespace {

// Worked by hand, water at 10 °C: rho = 999.70 kg/m3, a0 = 1447.27 m/s,
// K = rho * a0^2 = 2.0940 GPa; anchored pipe, c = 1 - nu^2.
//
// Steel DN 100, 114.3 x 3.6 mm: D = 107.1 mm, D/e = 29.75, E = 210 GPa,
// nu = 0.30, c = 0.91: X = 0.91 * (2.0940 / 210) * 29.75 = 0.26995,
// a = 1447.27 / sqrt(1.26995) = 1284.3 m/s.
//
// PE 100, 110 x 10 mm: D = 90 mm, D/e = 9, E = 1.1 GPa, nu = 0.45,
// c = 0.7975: X = 0.7975 * (2.0940 / 1.1) * 9 = 13.663,
// a = 1447.27 / sqrt(14.663) = 377.95 m/s; with E 20 % lower 340.4 m/s,
// 20 % higher 411.2 m/s.
struct HandCase {
    const char* material;
    double od_mm, wall_mm;
    double velocity, low, high;
};

class HandComputed : public ::testing::TestWithParam<HandCase> {};

TEST_P(HandComputed, VelocityAndRange) {
    const HandCase& c = GetParam();
    const PipeMaterial* m = findPipeMaterial(c.material);
    ASSERT_NE(m, nullptr);
    const Fluid w = *water(10.0);
    EXPECT_NEAR(w.bulkModulusPa, 2.0940e9, 0.0001e9);
    const VelocityEstimate e = pipeVelocity(w, *m, {c.od_mm / 1000.0, c.wall_mm / 1000.0});
    EXPECT_NEAR(e.velocity, c.velocity, 0.1);
    EXPECT_NEAR(e.low, c.low, 0.1);
    EXPECT_NEAR(e.high, c.high, 0.1);
}

INSTANTIATE_TEST_SUITE_P(PipeVelocity, HandComputed,
                         ::testing::Values(HandCase{"steel", 114.3, 3.6, 1284.3, 1280.1, 1288.3},
                                           HandCase{"PE100", 110.0, 10.0, 377.95, 340.4, 411.2}));

TEST(PipeVelocity, RestraintFactorsOfTheThinWalledPipe) {
    EXPECT_DOUBLE_EQ(restraintFactor(Restraint::Anchored, 0.45), 1.0 - 0.45 * 0.45);
    EXPECT_DOUBLE_EQ(restraintFactor(Restraint::UpstreamAnchor, 0.45), 1.0 - 0.225);
    EXPECT_DOUBLE_EQ(restraintFactor(Restraint::ExpansionJoints, 0.45), 1.0);
    // A pipe free to stretch is softer, so slower: 339.9 m/s for the PE 100 main.
    const PipeMaterial& pe = *findPipeMaterial("pe100");
    EXPECT_NEAR(pipeVelocity(*water(10), pe, {0.110, 0.010}, Restraint::ExpansionJoints).velocity, 339.9, 0.1);
}

TEST(PipeVelocity, MaterialKeysIgnoreCaseBlanksAndHyphens) {
    for (const char* key : {"PE100", "pe-100", "PE 100", "pe100"})
        EXPECT_EQ(findPipeMaterial(key)->key, "pe100") << key;
    EXPECT_EQ(findPipeMaterial("Ductile Iron")->key, "ductile-iron");
    EXPECT_EQ(findPipeMaterial("unobtainium"), nullptr);
    EXPECT_EQ(findPipeMaterial(""), nullptr);
}

TEST(PipeVelocity, EveryMaterialOfTheTableIsUsable) {
    std::set<std::string> keys;
    for (const PipeMaterial& m : pipeMaterials()) {
        EXPECT_TRUE(keys.insert(m.key).second) << m.key << " twice";
        EXPECT_FALSE(m.name.empty() || m.nameDe.empty()) << m.key;
        EXPECT_GT(m.modulusPa, 1e8) << m.key;
        EXPECT_GT(m.spread, 0.0) << m.key;
        EXPECT_LT(m.spread, 0.5) << m.key;
        EXPECT_GT(m.poisson, 0.0) << m.key;
        EXPECT_LT(m.poisson, 0.5) << m.key;
        EXPECT_GE(m.tableMaterial, 0) << m.key;
        EXPECT_LE(m.tableMaterial, 7) << m.key;
    }
    for (const char* k : {"steel", "ductile-iron", "grey-iron", "asbestos-cement", "pvc-u", "pe80", "pe100", "pe-x",
                          "concrete", "copper"})
        EXPECT_TRUE(keys.count(k)) << k;
}

TEST(PipeVelocity, WaterWithinItsTableOnly) {
    EXPECT_NEAR(water(10)->soundSpeed(), 1447.27, 0.01);
    EXPECT_NEAR(water(20)->soundSpeed(), 1482.34, 0.01);
    // Halfway between two rows: the density and the speed halfway.
    EXPECT_NEAR(water(12.5)->densityKgM3, (999.70 + 999.10) / 2.0, 1e-9);
    EXPECT_NEAR(water(12.5)->soundSpeed(), (1447.27 + 1465.93) / 2.0, 0.01);
    EXPECT_TRUE(water(lowestWaterTemperatureC()).has_value());
    EXPECT_TRUE(water(highestWaterTemperatureC()).has_value());
    EXPECT_FALSE(water(-1.0).has_value());
    EXPECT_FALSE(water(highestWaterTemperatureC() + 1.0).has_value());
    EXPECT_FALSE(water(std::nan("")).has_value());
}

TEST(PipeVelocity, WallProblems) {
    EXPECT_EQ(wallProblem({0.110, 0.010}), WallProblem::None);
    EXPECT_EQ(wallProblem({0.110, 0.055}), WallProblem::TooThick);
    EXPECT_EQ(wallProblem({0.110, 0.080}), WallProblem::TooThick);
    EXPECT_EQ(wallProblem({0.110, 0.0}), WallProblem::NotPositive);
    EXPECT_EQ(wallProblem({-0.110, 0.010}), WallProblem::NotPositive);
    EXPECT_EQ(wallProblem({std::nan(""), 0.010}), WallProblem::NotPositive);
}

TEST(PipeVelocity, TableVelocityUncertaintyAgreesWithTheDimensions) {
    // The spread of a velocity follows from the velocity itself: the PE 100
    // main's 377.95 m/s has the relative half-range of its computed range.
    const Fluid w = *water(10);
    const VelocityEstimate e = pipeVelocity(w, *findPipeMaterial("pe100"), {0.110, 0.010});
    EXPECT_NEAR(*tableVelocityUncertainty(4, e.velocity, w), e.relativeUncertainty(), 0.004);
    // Cast iron's row holds ductile and grey iron: the wider spread counts.
    const double castIron = *tableVelocityUncertainty(0, 1280.0, w);
    const double ratio = 1280.0 / w.soundSpeed();
    EXPECT_NEAR(castIron, (1.0 - ratio * ratio) / 2.0 * findPipeMaterial("grey-iron")->spread, 1e-12);
    EXPECT_FALSE(tableVelocityUncertainty(8, 1000.0, w).has_value());  // the user's own row
    EXPECT_EQ(*tableVelocityUncertainty(1, 1500.0, w), 0.0);           // faster than the water itself
}

}  // namespace
}  // namespace lc
