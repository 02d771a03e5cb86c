// SPDX-License-Identifier: GPL-3.0-or-later
#include "acq/measurement_setup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/program_state.h"

namespace lc {
namespace {

// One section of `length` m at `velocity` m/s, cross-correlation, automatic sampling.
TParameterStruct oneSection(float length, float velocity) {
    // Value-initialisation zeroes the whole struct, which selects one section, cross-correlation,
    // automatic sampling and no board, so a test sets just what it changes.
    TParameterStruct pa{};
    // The first index is the section; the last is 0 for cross-correlation and 1 for
    // auto-correlation.
    pa.flaenge[0][0][0] = length;
    pa.fvschall[0][0][0] = velocity;
    // With one segment, uiberechseg equals the FFT length.
    pa.ucseg = 1;
    return pa;
}

struct AutomaticCase {
    float transit;  // s
    float hz;
    uint32_t points;
};

class AutomaticSampling : public ::testing::TestWithParam<AutomaticCase> {};

TEST_P(AutomaticSampling, ChoosesTheHighestRateThatCoversTheStretch) {
    const auto c = GetParam();
    ProgramState st;
    // At 1000 m/s the length in metres equals the transit in milliseconds, so 0.01 s becomes 10 m.
    TParameterStruct pa = oneSection(c.transit * 1000.0f, 1000.0f);
    parameter(st, pa);
    EXPECT_FLOAT_EQ(pa.frechfreq, c.hz);
    // Unary plus hands gtest a promoted copy instead of a reference to the member, so byte fields
    // print as numbers.
    EXPECT_EQ(+pa.uiberechpkte, c.points);
    EXPECT_EQ(+pa.ucsteuer[steuer::kSamplingOutcome], 0);
    EXPECT_FLOAT_EQ(pa.fabtastfrequenz, c.hz);
    EXPECT_FLOAT_EQ(pa.ffreqinc, c.hz / c.points);
    EXPECT_FLOAT_EQ(pa.fzeitinc, 1.0f / c.hz);
    // A thousandth of the points, truncated but at least 1: 4096 gives 4, while 512 gives 0.512
    // and is raised to 1.
    EXPECT_EQ(+pa.idel, std::max(1, int(c.points * 0.001)));
}

// In each row a quarter of the FFT block covers the transit: 512 / 4 / 10000 Hz = 0.0128 s for
// 0.01 s, and 131072 / 4 / 300 Hz = 109 s for 100 s.
INSTANTIATE_TEST_SUITE_P(Stretches, AutomaticSampling,
                         ::testing::Values(AutomaticCase{0.01f, 10000.0f, 512}, AutomaticCase{0.1f, 10000.0f, 4096},
                                           AutomaticCase{0.2f, 8000.0f, 8192}, AutomaticCase{2.0f, 5000.0f, 65536},
                                           AutomaticCase{7.0f, 4500.0f, 131072},
                                           AutomaticCase{100.0f, 300.0f, 131072}));

TEST(MeasurementSetup, DerivedSizesFollowTheFftLength) {
    ProgramState st;
    TParameterStruct pa = oneSection(100.0f, 1000.0f);
    parameter(st, pa);
    // 100 m at 1000 m/s is 0.1 s, which gives 4096 points as in the automatic cases. The tenth
    // truncates 409.6 to 409.
    EXPECT_EQ(+pa.uiberechd2, 2048u);
    EXPECT_EQ(+pa.uiberechd4, 1024u);
    EXPECT_EQ(+pa.uiberech3d4, 3072u);
    EXPECT_EQ(+pa.uiberechd10, 409u);
    EXPECT_EQ(+pa.uiberechseg, 4096u);
    EXPECT_EQ(+pa.uiberechsegd2, 2048u);
    EXPECT_EQ(+pa.uiberechsegd4, 1024u);
    EXPECT_EQ(+pa.uieinlese, 2048u);  // one block is half an FFT length
}

TEST(MeasurementSetup, StretchBeyondReachIsReported) {
    ProgramState st;
    TParameterStruct pa = oneSection(1.0e6f, 1000.0f);  // 1000 s
    parameter(st, pa);
    // Even at 100 Hz a quarter of the block lasts 131072 / 4 / 100 = 327.68 s, short of 1000 s, so
    // outcome 1 marks a stretch that is not covered.
    EXPECT_EQ(+pa.ucsteuer[steuer::kSamplingOutcome], 1);
    EXPECT_FLOAT_EQ(pa.frechfreq, 100.0f);
    EXPECT_EQ(+pa.uiberechpkte, 131072u);
}

TEST(MeasurementSetup, AutoCorrelationNeedsTwiceTheTransitTime) {
    ProgramState st;
    TParameterStruct pa{};
    pa.flaenge[0][0][1] = 100.0f;
    pa.fvschall[0][0][1] = 1000.0f;
    pa.ucsteuer[steuer::kKind] = 1;
    parameter(st, pa);
    // 100 m / 1000 m/s = 0.1 s, doubled. Rate and points then match the 0.2 s row of the automatic
    // cases.
    EXPECT_FLOAT_EQ(pa.fgeslaufzeit, 0.2f);
    EXPECT_FLOAT_EQ(pa.frechfreq, 8000.0f);
    EXPECT_EQ(+pa.uiberechpkte, 8192u);
}

TEST(MeasurementSetup, TransitSumsSectionsAndSkipsZeroVelocity) {
    TParameterStruct pa{};
    pa.ucsteuer[steuer::kSectionCount] = 2;  // three sections
    const float lengths[3] = {100.0f, 50.0f, 30.0f};
    const float velocities[3] = {1000.0f, 0.0f, 500.0f};
    for (int s = 0; s < 3; ++s) {
        pa.flaenge[s][2][0] = lengths[s];
        pa.fvschall[s][2][0] = velocities[s];
    }
    paralv(pa);
    // The times are running sums: 0.1 s, then nothing for the section with velocity 0, which would
    // divide by zero, then 30 / 500 = 0.06 s more.
    EXPECT_FLOAT_EQ(pa.flaufzeit[0][2][0], 0.1f);
    EXPECT_FLOAT_EQ(pa.flaufzeit[1][2][0], 0.1f);
    EXPECT_FLOAT_EQ(pa.flaufzeit[2][2][0], 0.16f);
    // The length still counts the section whose time was skipped: 100 + 50 + 30.
    EXPECT_FLOAT_EQ(pa.flae[2][2][0], 180.0f);
    EXPECT_FLOAT_EQ(pa.fgeslaufzeit, 0.16f);
}

TEST(MeasurementSetup, ThreePointPhasesUseTheirLengths) {
    TParameterStruct pa{};
    pa.fvschall[0][0][0] = 1000.0f;
    pa.flaenge3pkt[0] = 150.0f;
    pa.flaenge3pkt[1] = 100.0f;
    // flaenge stays zero, so the length must come from flaenge3pkt: entry 0 in phase 1, entry 1 in
    // phases 2 and 3. One struct serves all phases, so paralv must replace its former result, not
    // add to it.
    for (uint8_t phase : {1, 2, 3}) {
        pa.ucsteuer[steuer::kThreePointPhase] = phase;
        paralv(pa);
        float expected = phase == 1 ? 150.0f : 100.0f;
        EXPECT_FLOAT_EQ(pa.fgeslaufzeit, expected / 1000.0f) << int(phase);
        EXPECT_FLOAT_EQ(pa.flae[0][0][0], expected) << int(phase);
    }
}

TEST(MeasurementSetup, TooHighManualFrequencyIsLoweredInTenPercentSteps) {
    ProgramState st;
    TParameterStruct pa = oneSection(20000.0f, 1000.0f);  // 20 s
    pa.ucsteuer[steuer::kManualSampling] = 1;
    pa.frechfreq = 10000.0f;
    // Covering 20 s needs at most 131072 / 4 / 20 = 1638.4 Hz. From 10000 Hz, 17 steps of 0.9
    // reach about 1668 Hz and the 18th about 1501 Hz, which is kept.
    parameter(st, pa);
    EXPECT_EQ(+pa.ucsteuer[steuer::kSamplingOutcome], 2);
    EXPECT_EQ(+pa.uiberechpkte, 131072u);
    EXPECT_GE(131072 * 0.25 / pa.frechfreq, 20.0);
    EXPECT_LT(131072 * 0.25 / (pa.frechfreq / 0.9f), 20.0);  // one step less would not cover it
    // The lowered rate is also written back to the program state as the manual frequency.
    EXPECT_FLOAT_EQ(st.freqmanuell, pa.frechfreq);
}

TEST(MeasurementSetup, ManualFrequencyThatCoversKeepsIt) {
    ProgramState st;
    TParameterStruct pa = oneSection(100.0f, 1000.0f);
    pa.ucsteuer[steuer::kManualSampling] = 1;
    pa.frechfreq = 6000.0f;
    parameter(st, pa);
    EXPECT_EQ(+pa.ucsteuer[steuer::kSamplingOutcome], 0);
    EXPECT_FLOAT_EQ(pa.frechfreq, 6000.0f);
    // 4096 / 4 / 6000 = 0.171 s covers 0.1 s; half as many points would give just 0.085 s.
    EXPECT_EQ(+pa.uiberechpkte, 4096u);
}

TEST(MeasurementSetup, BoardClockDividerSetsTheRealRate) {
    ProgramState st;
    st.fMaxSamp = 25000.0f;
    st.fMaxClk = 2.5e6f;
    TParameterStruct pa = oneSection(100.0f, 1000.0f);
    pa.ucsteuer[steuer::kBoardModel] = 1;
    parameter(st, pa);
    EXPECT_EQ(+pa.uieinlese, 2048u);
    EXPECT_EQ(+pa.ucfreqzahl, 2);
    // 2.5e6 / 126 = 19841.27, in whole hertz.
    EXPECT_FLOAT_EQ(pa.fabtastfrequenz, 19841.0f);
    // The evaluation rate is the board rate divided by ucfreqzahl: 19841 / 2.
    EXPECT_FLOAT_EQ(pa.frechfreq, 9920.5f);
    EXPECT_FLOAT_EQ(pa.ffreqinc, 9920.5f / 4096);
}

TEST(MeasurementSetup, PocketBoardRoundsTheRateDown) {
    ProgramState st;
    st.fMaxSamp = 25000.0f;
    st.fMaxClk = 2.5e6f;
    TParameterStruct pa = oneSection(100.0f, 1000.0f);
    pa.ucsteuer[steuer::kBoardModel] = 4;
    parameter(st, pa);
    EXPECT_FLOAT_EQ(pa.fabtastfrequenz, 19841.0f);  // 19841.27 truncated
    // parameter() writes its results into pa, so the second run starts from a fresh struct.
    pa = oneSection(100.0f, 1000.0f);
    pa.ucsteuer[steuer::kBoardModel] = 1;
    st.fMaxClk = 2.50006e6f;  // quotient 19841.75: rounds up only for the first three models
    parameter(st, pa);
    EXPECT_FLOAT_EQ(pa.fabtastfrequenz, 19842.0f);
}

TEST(MeasurementSetup, UndefinedStretchDoesNotHang) {
    ProgramState st;
    TParameterStruct pa{};
    pa.ucsteuer[steuer::kThreePointPhase] = 1;  // three-point phase with no velocity
    pa.flaenge3pkt[0] = 100.0f;
    pa.ucsteuer[steuer::kManualSampling] = 1;
    pa.frechfreq = 5000.0f;
    parameter(st, pa);
    // 100 m at velocity 0 has no transit time that a lower rate could cover, so the stepwise
    // lowering has to end by itself and report outcome 1.
    EXPECT_EQ(+pa.ucsteuer[steuer::kSamplingOutcome], 1);
    EXPECT_GE(+pa.uiberechpkte, 256u);
}

TEST(MeasurementSetup, BuffersAreSizedAndInitialised) {
    ProgramState st;
    st.scrachsStruct.ixpix = 5000;
    TParameterStruct pa = oneSection(100.0f, 1000.0f);
    abfreqopt(st, pa);
    // The channel buffers take the larger of screen width and block length: 5000 against 2048
    // here, 100 against 2048 below.
    EXPECT_EQ(st.ikanal1.size(), 5000u);  // wider screen than block
    EXPECT_EQ(st.freal1.size(), 4097u);
    // One entry more than half the FFT length, 4096 / 2 + 1. The assertion stops the test before
    // back() could be called on an empty buffer.
    ASSERT_EQ(st.fspec1.size(), 2049u);
    EXPECT_FLOAT_EQ(st.fspec1.back(), 1.0e-20f);
    EXPECT_FLOAT_EQ(st.fspec12real.front(), 0.0f);
    EXPECT_TRUE(st.ADValues.empty());     // no board: no transfer block
    EXPECT_EQ(st.fftplan.size(), 4096u);  // a pass finds its tables ready
    st.scrachsStruct.ixpix = 100;
    // A repeated call must also shrink buffers, not just grow them.
    abfreqopt(st, pa);
    EXPECT_EQ(st.ikanal4.size(), 2048u);
    pa.ucsteuer[steuer::kBoardModel] = 1;
    abfreqopt(st, pa);
    EXPECT_EQ(st.ADValues.size(), kADValuesCount);  // a board scans into it
    // Releases what abfreqopt allocated, the transfer block included.
    arrayloe(st);
    EXPECT_TRUE(st.fkor.empty());
    EXPECT_TRUE(st.ADValues.empty());
}

}  // namespace
}  // namespace lc
