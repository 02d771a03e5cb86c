// SPDX-License-Identifier: GPL-3.0-or-later
// The gain model and the gain control against a scripted board whose block
// powers are chosen per read.
#include <gtest/gtest.h>

#include <cmath>

#include "acq/gain_control.h"
#include "app/program_state.h"
#include "acq/measurement_setup.h"
#include "tests/acq/fake_board.h"

namespace lc {
namespace {

using test::FakeBoard;

// A block of power a^2/2 + b^2/2 per channel, exact in single precision.
FakeBoard::Fill powers(int32_t a1, int32_t b1, int32_t a2, int32_t b2) {
    // The alternating signs keep the mean at zero. The pattern repeats every four samples, so a
    // block of 992 samples per channel holds 248 whole patterns and its power comes out exact:
    // 1000 and 0 give 500000.
    return test::repeatingPairs({a1, -a1, b1, -b1}, {a2, -a2, b2, -b2});
}

class GainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake is one shared instance, so installing it afresh drops the scripts and recorded
        // calls of the test before.
        st.cb = FakeBoard::install();
        st.ADValues.assign(kADValuesCount, 0);
        st.ikanal1.assign(4096, 0);
        st.ikanal2.assign(4096, 0);
        st.ilaufleck = 1;  // no squelch test on this tick
        pa.ucsteuer[steuer::kBoardStatus] = 3;
        pa.ucsteuer[steuer::kBoardModel] = 1;
        pa.fabtastfrequenz = 19841.0f;
        pa.frechfreq = 9920.5f;
        pa.ucfreqzahl = 2;
        pa.uieinlese = 2048;
        setStages(16, 16, 16, 16);
    }
    void setStages(uint8_t e1, uint8_t e2, uint8_t r1, uint8_t r2) {
        pa.ucverge1 = e1, pa.ucverge2 = e2, pa.ucvergr1 = r1, pa.ucvergr2 = r2;
        // Brings the two gain fields in line with the stages just set; the gain is 40.6324 times
        // the product of both stages, 10401.9 for 16 * 16.
        verstfakt(pa);
    }
    FakeBoard& fake() { return FakeBoard::instance(); }
    // The gain words sent for channel 1 or 2, in order: stage 2 * 256 + stage 1.
    std::vector<uint16_t> wordsSent(int channel) const {
        std::vector<uint16_t> words;
        const auto& w = FakeBoard::instance().bitWrites;
        // Written as i + 2 < size because size() - 2 would wrap around for an empty list.
        for (std::size_t i = 0; i + 2 < w.size(); ++i) {
            // A write to bit 0 followed by one to bit 1 opens a frame, and the two values pick the
            // channel: 1,0 is yellow and 0,1 is green. Other pairs are skipped.
            if (!(w[i].bit == 0 && w[i + 1].bit == 1)) continue;
            const bool yellow = w[i].value == 1 && w[i + 1].value == 0;
            const bool green = w[i].value == 0 && w[i + 1].value == 1;
            if (!(channel == 1 ? yellow : channel == 2 && green)) continue;
            uint32_t word = 0;
            // Values written to bit 2 are shifted in, highest bit first, until the next write to
            // bit 0 opens a new frame. Writes to other bits are passed over.
            for (std::size_t j = i + 2; j < w.size() && w[j].bit != 0; ++j)
                if (w[j].bit == 2) word = (word << 1) | w[j].value;
            words.push_back(uint16_t(word & 0xFFFF));
        }
        return words;
    }

    ProgramState st;
    // Bound to a member of st, so it must be declared after st.
    TParameterStruct& pa = st.palaS;
};

TEST_F(GainTest, StagesGrowAlternatelyUntilTheyExceedTheWantedGain) {
    struct Case {
        double wanted;
        uint8_t stage1, stage2;
        float gain;
    };
    // Starting at 4 * 4, stage 1 doubles first, then stage 2, and so on. For 5000, 8 * 8 gives
    // only 2600.5, so 16 * 8 with 5200.9 is taken; for 23259.4, 32 * 16 gives 20803.8 and is still
    // too low. Both stages end at 254.
    const Case cases[] = {
        {650.11, 4, 4, 650.1184f},      {650.2, 8, 4, 1300.2368f},        {5000.0, 16, 8, 5200.9472f},
        {23259.4, 32, 32, 41607.5776f}, {1.0e9, 254, 254, 2621439.9184f}, {2621440.0, 254, 254, 2621439.9184f},
    };
    for (const Case& c : cases) {
        for (uint8_t channel : {1, 2}) {
            (channel == 1 ? pa.fverstgelb : pa.fverstgruen) = float(c.wanted);
            // The gain field is input and output: it holds the wanted gain before the call and the
            // gain really reached after it.
            verstpot(channel, pa);
            EXPECT_EQ(channel == 1 ? pa.ucverge1 : pa.ucvergr1, c.stage1) << c.wanted;
            EXPECT_EQ(channel == 1 ? pa.ucverge2 : pa.ucvergr2, c.stage2) << c.wanted;
            EXPECT_FLOAT_EQ(float(channel == 1 ? pa.fverstgelb : pa.fverstgruen), c.gain) << c.wanted;
        }
    }
}

TEST_F(GainTest, GainModelWithoutBoardLeavesStagesAlone) {
    setStages(8, 16, 4, 4);
    EXPECT_FLOAT_EQ(+pa.fverstgelb, 5200.9472f);
    EXPECT_FLOAT_EQ(+pa.fverstgruen, 650.1184f);
    // With this status verstpot must neither move the stages nor round the wanted gain, so 1.0e6
    // stays as written.
    pa.ucsteuer[steuer::kBoardStatus] = 4;
    pa.fverstgelb = 1.0e6f;
    verstpot(1, pa);
    EXPECT_EQ(pa.ucverge1, 8);
    EXPECT_EQ(+pa.fverstgelb, 1.0e6f);
}

TEST_F(GainTest, ManualGainOnlyClassifiesTheLevels) {
    struct Case {
        int32_t a, b;  // power (a^2 + b^2) / 2
        uint8_t state;
    };
    // The rows sit on the edges of the states: up to 5000 is 3, between that and 100000 is 1, from
    // 100000 to 2000000 inclusive is 4, and above is 2.
    const Case cases[] = {
        {400, 200, 4},                   // exactly 100000
        {2000, 0, 4},                    // exactly 2000000
        {1000, 1000, 4}, {300, 100, 1},  // 50000
        {100, 0, 3},                     // exactly 5000
        {80, 40, 3},                     // 4000
        {2000, 1000, 2},                 // 2500000
    };
    for (uint8_t mode : {1, 2}) {
        for (const Case& c : cases) {
            pa.ucsteuer[steuer::kGainMode] = mode;
            fake().scanCalls.clear();
            fake().bitWrites.clear();
            fake().fill = powers(c.a, c.b, c.a, c.b);
            verstaerker(st, pa);
            EXPECT_EQ(pa.ucsteuer[steuer::kLevelState1], c.state) << c.a << "," << c.b;
            EXPECT_EQ(pa.ucsteuer[steuer::kLevelState2], c.state) << c.a << "," << c.b;
            // One read and no bit writes show that both manual modes classify the level without
            // searching or sending a gain.
            EXPECT_EQ(fake().scanCalls.size(), 1u);
            EXPECT_TRUE(fake().bitWrites.empty());
        }
    }
}

TEST_F(GainTest, SearchReadsShortBlocksWithoutOversamplingAndRestoresTheBlockSize) {
    pa.ucsteuer[steuer::kGainMode] = 1;
    fake().fill = powers(1000, 0, 1000, 0);
    verstaerker(st, pa);
    ASSERT_EQ(fake().scanCalls.size(), 1u);
    EXPECT_EQ(fake().scanCalls[0].count, 2 * 992);  // 0.1 s at 9920.5 Hz, every pair kept
    // The read works with a shorter block and a factor of 1, so both settings must be put back for
    // the measurement that follows.
    EXPECT_EQ(+pa.uieinlese, 2048u);
    EXPECT_EQ(pa.ucfreqzahl, 2);
    EXPECT_FLOAT_EQ(+pa.fleistgelbnach, 500000.0f);
    // Power goes with the square of the gain, so the input value is 500000 / 10401.9^2, about
    // 0.0046.
    EXPECT_FLOAT_EQ(+pa.fleistgelbvor, float(500000.0 / (double(pa.fverstgelb) * pa.fverstgelb)));
}

TEST_F(GainTest, AutomaticGainSettlesAWeakChannelWhileMovingTheOtherTowardTheWindow) {
    pa.ucsteuer[steuer::kGainMode] = 0;
    // Both channels are steered to a power of 100000, the lower edge of the window. As stages are
    // rounded up, the result lands inside it: yellow would reach about 125000 and green 320000.
    fake().scans.push_back(powers(1000, 0, 200, 0));     // 500000 and 20000
    fake().scans.push_back(powers(600, 200, 600, 200));  // both 200000
    verstaerker(st, pa);

    EXPECT_EQ(fake().scanCalls.size(), 2u);
    EXPECT_EQ(pa.ucsteuer[steuer::kLevelState1], 4);
    EXPECT_EQ(pa.ucsteuer[steuer::kLevelState2], 4);
    // Yellow: sqrt(1/5) * 10401.9 = 4651.9, quantised up to 16 * 8.
    EXPECT_EQ(pa.ucverge1, 16);
    EXPECT_EQ(pa.ucverge2, 8);
    // Green: raised by sqrt(5) to 23259.4, quantised up to 32 * 32.
    EXPECT_EQ(pa.ucvergr1, 32);
    EXPECT_EQ(pa.ucvergr2, 32);
    EXPECT_FLOAT_EQ(+pa.fverstgruen, 41607.5776f);
    // Stage 2 is the high byte: 8 and 16 give 0x0810. A single word per channel means that each
    // gain was sent just once.
    EXPECT_EQ(wordsSent(1), std::vector<uint16_t>{0x0810});
    EXPECT_EQ(wordsSent(2), std::vector<uint16_t>{0x2020});
}

TEST_F(GainTest, AutomaticGainStopsAtItsLimits) {
    pa.ucsteuer[steuer::kGainMode] = 0;
    // Silence: the gains climb to the cap; full scale: they fall to the floor.
    struct Case {
        int32_t a;
        uint8_t startStage, state, stage;
        float gain;
    };
    const Case cases[] = {{0, 4, 1, 254, 2621439.9184f}, {2047, 16, 2, 4, 650.1184f}};
    for (const Case& c : cases) {
        setStages(c.startStage, c.startStage, c.startStage, c.startStage);
        // The block stays the same whatever the gain, so the search can end only at a limit. With
        // both values at 2047 the power is 2047^2 = 4190209, above the window.
        fake().fill = powers(c.a, c.a, c.a, c.a);
        verstaerker(st, pa);
        EXPECT_EQ(pa.ucsteuer[steuer::kLevelState1], c.state);
        EXPECT_EQ(pa.ucsteuer[steuer::kLevelState2], c.state);
        EXPECT_EQ(pa.ucverge1, c.stage);
        EXPECT_EQ(pa.ucvergr2, c.stage);
        EXPECT_FLOAT_EQ(+pa.fverstgelb, c.gain);
    }
}

TEST_F(GainTest, InputReferredPowerNeverFallsBelowItsFloor) {
    pa.ucsteuer[steuer::kGainMode] = 1;
    setStages(254, 254, 4, 4);
    fake().fill = powers(0, 0, 1000, 0);  // silent yellow at the highest gain
    verstaerker(st, pa);
    // The silent output is held at 10; divided by the square of the highest gain it would be about
    // 1.5e-12, so the input floor takes over. Green at the lowest gain stays well above it, at
    // about 1.18.
    EXPECT_FLOAT_EQ(+pa.fleistgelbvor, 1.25e-7f);
    EXPECT_FLOAT_EQ(+pa.fleistgelbnach, 10.0f);
    EXPECT_FLOAT_EQ(+pa.fleistgruenvor, float(500000.0 / (650.1184 * 650.1184)));
}

TEST_F(GainTest, AFrontEndThatNeverSettlesEndsTheSearch) {
    pa.ucsteuer[steuer::kGainMode] = 0;
    // The level jumps between too weak and too strong whatever the gain: the
    // gains go up four times and down four times, never reaching a limit.
    for (int i = 0; i < kMaxGainReads + 10; ++i)
        fake().scans.push_back(i % 2 ? powers(2000, 1000, 2000, 1000) : powers(149, 0, 149, 0));
    // A power of 11100.5 asks for 3.0 times the gain, so the stage product goes from 256 to 1024
    // after rounding up; 2500000 asks for a fifth, 204.8, which rounds up to 256 again. The cycle
    // has no end of its own.
    verstaerker(st, pa);
    EXPECT_EQ(fake().scanCalls.size(), std::size_t(kMaxGainReads));
    // State 0 remains because neither channel settled; the block size must be restored on this way
    // out too.
    EXPECT_EQ(pa.ucsteuer[steuer::kLevelState1], 0);
    EXPECT_EQ(+pa.uieinlese, 2048u);
}

TEST_F(GainTest, SquelchIsTestedOnEverySecondTick) {
    pa.ucsteuer[steuer::kGainMode] = 1;
    fake().fill = powers(1000, 0, 1000, 0);
    for (int32_t phase : {0, 1}) {
        st.ilaufleck = phase;
        fake().scanCalls.clear();
        verstaerker(st, pa);
        ASSERT_EQ(fake().scanCalls.size(), phase == 0 ? 2u : 1u);
        // On phase 0 the squelch scan, starting at channel 6, comes before the gain read, which
        // starts at channel 0.
        EXPECT_EQ(fake().scanCalls[0].lowChan, phase == 0 ? 6 : 0);
    }
}

TEST_F(GainTest, WithoutBoardOneSimulatedBlockIsRead) {
    pa.ucsteuer[steuer::kBoardStatus] = 2;
    pa.ucsteuer[steuer::kLevelState1] = 4;
    pa.uieinlese = 300;
    // A fixed seed makes the sample checked below the same on every run.
    st.simRandom.seed(9);
    verstaerker(st, pa);
    EXPECT_TRUE(fake().scanCalls.empty());
    EXPECT_EQ(pa.ucsteuer[steuer::kLevelState1], 4);
    // SetUp filled the buffer with zeros, so a nonzero sample shows that the simulated block was
    // written.
    EXPECT_NE(st.ikanal2[100], 0);
}

}  // namespace
}  // namespace lc
