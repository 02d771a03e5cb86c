// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/leak_position.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/program_state.h"
#include "dsp/correlation.h"
#include "dsp/spectra.h"
#include "tests/dsp/dsp_fixture.h"

namespace lc {
namespace {

using test::val;

// Length in m, velocity in m/s.
struct Section {
    float length, velocity;
};

// Pipe layout of kind 0 with the given sections.
TParameterStruct pipe(const std::vector<Section>& sections) {
    // The stored section count is one less than the number of sections, and the same number is the
    // second index of the tables: three sections are stored under n = 2. The list must not be
    // empty, as n would be -1.
    TParameterStruct pa{};
    const int n = int(sections.size()) - 1;
    pa.ucsteuer[steuer::kSectionCount] = uint8_t(n);
    for (int s = 0; s <= n; ++s) {
        pa.flaenge[s][n][0] = sections[s].length;
        pa.fvschall[s][n][0] = sections[s].velocity;
    }
    return pa;
}

// A positive delta moves the leak away from channel 1, a negative one towards it.
struct PositionCase {
    const char* name;
    std::vector<Section> sections;
    float delta;  // s
    float d1;     // m from channel 1
};

class LeakPositions : public ::testing::TestWithParam<PositionCase> {};

// The travel time from channel 1 is half the sum of total transit time and delta, and the distance
// follows by walking that time through the sections. TwoSectionsInTheSecond: the total is 0.2 s,
// so (0.2 + 0.1) / 2 = 0.15 s; 0.1 s covers the first 100 m and 0.05 s at 500 m/s adds 25 m,
// giving 125 m.
TEST_P(LeakPositions, DistanceFromBothChannels) {
    const PositionCase& c = GetParam();
    TParameterStruct pa = pipe(c.sections);
    TErgebnisStruct er{};
    float total = 0.0f;
    for (const Section& s : c.sections) total += s.length;
    // Peak delays (h) and cursor delays (c) get the same value, so both sets of results must
    // agree.
    for (int v = 0; v < 4; ++v) er.fkkfdelth[0][v] = er.fkkfdeltc[0][v] = c.delta;
    ergebnisberech(pa, er);
    // Read after the call on purpose: pipe() leaves this field zero and ergebnisberech fills it
    // from the layout.
    const float t = pa.fgeslaufzeit;
    for (int v = 0; v < 4; ++v) {
        EXPECT_NEAR(er.fd1h[0][v], c.d1, 1e-3f) << c.name;
        // The two distances add up to the pipe length even for a leak outside it: -15 m from
        // channel 1 means 165 m from channel 2.
        EXPECT_NEAR(er.fd2h[0][v], total - c.d1, 1e-3f) << c.name;
        EXPECT_NEAR(er.fd1c[0][v], c.d1, 1e-3f) << c.name;
        EXPECT_NEAR(er.ft1h[0][v], (t + c.delta) / 2, 1e-6f) << c.name;
        EXPECT_NEAR(er.ft2c[0][v], (t - c.delta) / 2, 1e-6f) << c.name;
    }
}

const std::vector<Section> kOne = {{150.0f, 1260.0f}};
const std::vector<Section> kTwo = {{100.0f, 1000.0f}, {50.0f, 500.0f}};
const std::vector<Section> kThree = {{50.0f, 1000.0f}, {60.0f, 1200.0f}, {40.0f, 400.0f}};
// Transit time of the single section; a delta of -kT1 puts the leak exactly at channel 1.
const float kT1 = 150.0f / 1260.0f;

// Beyond an end the velocity of the outer section goes on. TwoSectionsBeyondChannel2: (0.2 + 0.3)
// / 2 = 0.25 s is 0.05 s past the end, at 500 m/s another 25 m, hence 175 m.
INSTANTIATE_TEST_SUITE_P(LeakPosition, LeakPositions,
                         ::testing::Values(PositionCase{"OneSectionMiddle", kOne, 0.0f, 75.0f},
                                           PositionCase{"OneSectionAtChannel1", kOne, -kT1, 0.0f},
                                           PositionCase{"OneSectionBeyondChannel1", kOne, -1.2f * kT1, -15.0f},
                                           PositionCase{"OneSectionBeyondChannel2", kOne, 1.2f * kT1, 165.0f},
                                           PositionCase{"TwoSectionsAtTheirJoint", kTwo, 0.0f, 100.0f},
                                           PositionCase{"TwoSectionsInTheSecond", kTwo, 0.1f, 125.0f},
                                           PositionCase{"TwoSectionsBeyondChannel2", kTwo, 0.3f, 175.0f},
                                           PositionCase{"TwoSectionsBeyondChannel1", kTwo, -0.3f, -50.0f},
                                           PositionCase{"ThreeSectionsFirst", kThree, -0.15f, 25.0f},
                                           PositionCase{"ThreeSectionsJoint", kThree, 0.0f, 110.0f},
                                           PositionCase{"ThreeSectionsLast", kThree, 0.1f, 130.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LeakPosition, EachVariantAndOnlyTheCurrentKind) {
    TParameterStruct pa = pipe(kTwo);
    TErgebnisStruct er{};
    const float peaks[4] = {0.0f, 0.1f, -0.3f, 0.3f};
    // The peak delays with neighbours exchanged (0 with 1, 2 with 3), which is why the cursor
    // results are compared with d1[v ^ 1]. Mixing up the two sources would show in every variant.
    const float cursors[4] = {0.1f, 0.0f, 0.3f, -0.3f};
    const float d1[4] = {100.0f, 125.0f, -50.0f, 175.0f};
    for (int v = 0; v < 4; ++v) er.fkkfdelth[0][v] = peaks[v], er.fkkfdeltc[0][v] = cursors[v];
    // Markers in kinds 1 and 2, which must survive because the layout is of kind 0.
    er.fd1h[1][0] = er.fd1c[2][3] = 4242.0f;
    ergebnisberech(pa, er);
    for (int v = 0; v < 4; ++v) {
        EXPECT_NEAR(er.fd1h[0][v], d1[v], 1e-3f) << v;
        EXPECT_NEAR(er.fd1c[0][v], d1[v ^ 1], 1e-3f) << v;
    }
    EXPECT_EQ(val(er.fd1h[1][0]), 4242.0f);
    EXPECT_EQ(val(er.fd1c[2][3]), 4242.0f);
}

// With the leak's place known, the velocity follows from the delay: the 150 m of pipe less twice
// the 10 m offset leave 130 m, and 130 m in 0.1 s give 1300 m/s.
TEST(LeakPosition, SoundVelocityFromAnArtificialLeak) {
    TParameterStruct pa = pipe(kOne);
    pa.ucsteuer[steuer::kSoundVelocityMode] = 1;
    pa.fleckkuenst[0] = 10.0f;
    pa.flae[0][0][1] = 75.0f;  // doubled for the auto-correlation kind
    TErgebnisStruct er{};
    const float delays[4] = {-0.1f, 0.00005f, 0.1f, -0.05f};
    // The last delay would give 130 / 0.05 = 2600 m/s and is held at 2000, the value that also
    // replaces unusable delays.
    const float want[4] = {1300.0f, 2000.0f, 2000.0f, 2000.0f};  // normal, too small, negative, too fast
    for (int v = 0; v < 4; ++v) er.fkkfdeltc[0][v] = er.fkkfdeltc[1][v] = delays[v];
    // Kind 2 gets a marker, since velocities are computed for kinds 0 and 1 alone.
    for (int v = 0; v < 4; ++v) er.fvschallberech[2][v] = 999.0f;
    ergebnisberech(pa, er);
    for (int v = 0; v < 4; ++v) {
        EXPECT_NEAR(er.fvschallberech[0][v], want[v], 1e-2f) << v;
        EXPECT_NEAR(er.fvschallberech[1][v], want[v], 1e-2f) << v;
        EXPECT_EQ(val(er.fvschallberech[2][v]), 999.0f);
    }
    // With the mode off, an earlier velocity must stay as it is.
    pa.ucsteuer[steuer::kSoundVelocityMode] = 0;
    er.fvschallberech[0][0] = 5.0f;
    ergebnisberech(pa, er);
    EXPECT_EQ(val(er.fvschallberech[0][0]), 5.0f);
}

// Two measurements with one sensor moved in between: l1 and l2 are the stretch lengths in m, a and
// b the delays in s. The distances ending in v belong to the first stretch and those ending in n
// to the second.
struct ThreePointCase {
    const char* name;
    uint8_t phase;  // 2 yellow channel moved, 3 green channel moved
    float l1, l2, a, b;
    uint8_t outcome;
    float velocity;
    float d1v, d2v, d1n, d2n;
};

class ThreePoint : public ::testing::TestWithParam<ThreePointCase> {};

TEST_P(ThreePoint, CaseVelocityAndCorrectedDistances) {
    const ThreePointCase& c = GetParam();
    TParameterStruct pa = pipe(kOne);
    // Replaces the 1260 m/s of kOne, so that positions at the set velocity are round numbers.
    pa.fvschall[0][0][0] = 1000.0f;
    pa.ucsteuer[steuer::kThreePointPhase] = c.phase;
    pa.flaenge3pkt[0] = c.l1;
    pa.flaenge3pkt[1] = c.l2;
    TErgebnisStruct er{};
    er.fkkfdelt3pkt[0] = c.a;
    er.fkkfdelt3pkt[1] = c.b;
    ergebnisberech(pa, er);
    // The outcome is written back into the parameters, not into the results.
    EXPECT_EQ(pa.ucsteuer[steuer::kThreePointOutcome], c.outcome) << c.name;
    EXPECT_NEAR(er.fvschall3pkt, c.velocity, 0.05f) << c.name;
    EXPECT_NEAR(er.fd1v, c.d1v, 1e-2f) << c.name;
    EXPECT_NEAR(er.fd2v, c.d2v, 1e-2f) << c.name;
    EXPECT_NEAR(er.fd1n, c.d1n, 1e-2f) << c.name;
    EXPECT_NEAR(er.fd2n, c.d2n, 1e-2f) << c.name;
    // The difference keeps the order of measurement, even where the shorter first stretch makes
    // the evaluation exchange the two.
    EXPECT_NEAR(er.fkkfdelt3pkt[2], c.a - c.b, 1e-7f);
}

// GreenMovedBetweenSensors: the stretches differ by 50 m and the delays by 0.05 s, so the velocity
// is 1000 m/s and the leak lies (150 - 70) / 2 = 40 m from channel 1.
// BetweenThePositionsOfTheMovedSensor takes the velocity from the second stretch alone, 100 m /
// 0.1 s, and its d2n of -20 puts the leak outside that stretch.
INSTANTIATE_TEST_SUITE_P(
    LeakPosition, ThreePoint,
    ::testing::Values(
        ThreePointCase{"GreenMovedBetweenSensors", 3, 150, 100, -0.07f, -0.02f, 2, 1000, 40, 110, 40, 60},
        ThreePointCase{"YellowMovedBetweenSensors", 2, 150, 100, 0.07f, 0.02f, 2, 1000, 110, 40, 60, 40},
        ThreePointCase{"ShorterFirstStretchIsExchanged", 3, 100, 150, -0.02f, -0.07f, 2, 1000, 40, 60, 40, 110},
        ThreePointCase{"BeyondChannel1", 3, 150, 100, -0.15f, -0.1f, 1, 1000, 0, 150, 0, 100},
        ThreePointCase{"BeyondChannel2", 3, 150, 100, 0.15f, 0.1f, 4, 1000, 150, 0, 100, 0},
        ThreePointCase{"BetweenThePositionsOfTheMovedSensor", 3, 150, 100, 0.09f, 0.1f, 3, 1000, 120, 30, 120, -20},
        // Without a usable Vb the first stretch keeps the first result (at 1000 m/s), the second has none.
        ThreePointCase{"ExactlyTheLowestVelocityWritesNoPositions", 3, 150, 75, -1.0f, -0.5f, 1, 150, -425, 575, 0, 0},
        ThreePointCase{"TooFast", 3, 150, 100, -0.015f, -0.01f, 5, 10000, 67.5f, 82.5f, 0, 0},
        ThreePointCase{"NoConsistentCase", 3, 150, 100, 0.05f, -0.05f, 0, -1, 100, 50, 0, 0},
        ThreePointCase{"NoCaseAfterAnExchange", 2, 100, 150, 0.05f, -0.05f, 0, -1, 75, 25, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LeakPosition, FirstThreePointMeasurementKeepsItsValues) {
    TParameterStruct pa = pipe(kOne);
    pa.fvschall[0][0][0] = 1000.0f;
    TErgebnisStruct er{};
    ergebnisberech(pa, er);  // the layout before the workflow starts
    pa.ucsteuer[steuer::kThreePointPhase] = 1;
    pa.ucsteuer[steuer::kAutoFilter] = 1;
    pa.flaenge3pkt[0] = 150.0f;
    // Variant 1 is filled because it is the one taken over while kAutoFilter is 1. Peak and cursor
    // get different indices, 123 and 99, to show which source was used.
    er.ikkfdelth[0][1] = 123;
    er.fkkfdelth[0][1] = -0.07f;
    er.ikkfdeltc[0][1] = 99;
    ergebnisberech(pa, er);
    EXPECT_EQ(val(er.ikkfdelt3pkt[0]), 123);
    EXPECT_FLOAT_EQ(er.fkkfdelt3pkt[0], -0.07f);
    EXPECT_NEAR(er.fd1v, 40.0f, 1e-3f);
    EXPECT_NEAR(er.fd2v, 110.0f, 1e-3f);
    pa.ucsteuer[steuer::kResultAtCursor] = 1;  // the user's cursor is the source
    ergebnisberech(pa, er);
    EXPECT_EQ(val(er.ikkfdelt3pkt[0]), 99);
}

// From two noise channels to the place to dig: a leak 40 m from channel 1 on
// 150 m of pipe at 1260 m/s.
TEST(LeakPosition, SimulatedLeakIsLocated) {
    const uint32_t n = 8192;
    const float fs = 4096.0f;
    auto st = test::makeState(n, fs);
    TParameterStruct& pa = st->palaS;
    const TParameterStruct layout = pipe(kOne);
    // Copying just the two tables keeps the transform set-up from makeState; assigning the whole
    // layout would zero it.
    std::memcpy(pa.flaenge, layout.flaenge, sizeof pa.flaenge);
    std::memcpy(pa.fvschall, layout.fvschall, sizeof pa.fvschall);
    pa.ucsteuer[steuer::kShowTop] = 1;
    // 70 m of path difference at 1260 m/s are 227.6 samples, rounded to 228. The rounding moves
    // the leak by about 0.07 m, within the tolerance of 0.2 m.
    const int delay = int(std::lround((110.0 - 40.0) / 1260.0 * fs));  // channel 2 hears it later
    for (int p = 0; p < 4; ++p) {
        test::loadDelayedBlocks(*st, delay, 500 + p, 200.0);
        datwan(*st, pa);
        fftloop(*st, pa);
    }
    // The order matters: kkfberech puts the delays of the correlation peaks into erlaS, and
    // ergebnisberech turns them into distances.
    kkfberech(*st, pa, st->erlaS);
    ergebnisberech(pa, st->erlaS);
    for (int v : {0, 2}) {
        EXPECT_NEAR(st->erlaS.fd1h[0][v], 40.0f, 0.2f) << v;
        EXPECT_NEAR(st->erlaS.fd2h[0][v], 110.0f, 0.2f) << v;
    }
}

}  // namespace
}  // namespace lc
