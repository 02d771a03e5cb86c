// SPDX-License-Identifier: GPL-3.0-or-later
// Block reading, decimation, the simulated blocks, the squelch states, the
// amplifier's bit sequence and the board test, against a scripted board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "acq/acquisition.h"
#include "acq/amplifier.h"
#include "acq/board_detection.h"
#include "acq/board_scan.h"
#include "app/program_state.h"
#include "acq/measurement_setup.h"
#include "tests/acq/fake_board.h"

namespace lc {
namespace {

using test::BitWrite;
using test::FakeBoard;

// Runs each board test against FakeBoard, whose functions sit in st.cb in place of the library's.
// The fake records scan calls, bit writes, polls and stops, and a test scripts its answers through
// fill, scanResult, busyPolls or statusResult before calling the code.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        st.cb = FakeBoard::install();
        // The transfer buffer gets its full length here, because the scans write their raw values
        // into it. The channel arrays hold 4096 samples, twice the default block of 2048.
        st.ADValues.assign(kADValuesCount, 0);
        useModel(1);
        st.ikanal1.assign(4096, 0);
        st.ikanal2.assign(4096, 0);
    }
    // Fills both parameter sets, since einlesen, squelch and verst are tested with palaS, while
    // ein, aus and pruefpcmcia get parameterStruct. It also resets the decimation factor and block
    // length, so a test must call it before setting its own values.
    void useModel(uint8_t model) {
        for (TParameterStruct* pa : {&st.parameterStruct, &st.palaS}) {
            // Status 3 is a ready board. The tests that want simulated blocks set 4 instead or
            // take the library away.
            pa->ucsteuer[steuer::kBoardStatus] = 3;
            pa->ucsteuer[steuer::kBoardModel] = model;
            pa->fabtastfrequenz = 19841.0f;
            pa->ucfreqzahl = 1;
            pa->uieinlese = 2048;
        }
    }
    FakeBoard& fake() { return FakeBoard::instance(); }

    // st must stay declared before pa, because members are initialized in declaration order and pa
    // refers into st.
    ProgramState st;
    TParameterStruct& pa = st.palaS;
};

// With q = 4 and E = 128 the scan has to deliver q * 2 * E = 1024 values, of which each fourth
// pair is kept.
TEST_F(BoardTest, BlockScanRequestsEveryQthPairAndMasksTheUpperBits) {
    pa.ucfreqzahl = 4;
    pa.uieinlese = 128;
    pa.irange = 0;
    // Position p carries p in its low 12 bits and junk in the upper four.
    fake().fill = [](uint16_t* values, int32_t count) {
        // The largest position read back is 8 * 127 + 1 = 1017, well below 4096, so the low 12
        // bits identify each position without wrapping.
        for (int32_t p = 0; p < count; ++p) values[p] = uint16_t(0xA000 | (p & 0x0FFF));
    };
    ASSERT_EQ(einlesen(st, pa, st.ikanal1, st.ikanal2), 0.0f);

    ASSERT_EQ(fake().scanCalls.size(), 1u);
    const test::ScanCall& call = fake().scanCalls[0];
    EXPECT_EQ(call.lowChan, 0);
    EXPECT_EQ(call.highChan, 1);
    EXPECT_EQ(call.count, 1024);
    EXPECT_EQ(call.rate, 19838);
    EXPECT_EQ(call.range, 3);
    EXPECT_EQ(call.options, 0x2001);
    // The range was 0 before the call, so this shows that einlesen itself writes 3 into the
    // parameter set. The unary plus makes a failure print a number instead of a character.
    EXPECT_EQ(+pa.irange, 3);
    EXPECT_EQ(fake().stops, 1);
    for (int i = 0; i < 128; ++i) {
        // Sample i comes from pair 4 * i, and a pair takes two positions, so channel 1 lies at 8 *
        // i and channel 2 right behind it. Subtracting 2048 moves the zero code to 0: i = 1 gives
        // 8 - 2048 = -2040.
        ASSERT_EQ(st.ikanal1[i], 8 * i - 2048) << i;
        ASSERT_EQ(st.ikanal2[i], 8 * i + 1 - 2048) << i;
    }
}

TEST_F(BoardTest, RawCodesConvertAroundTheZeroCode) {
    struct Case {
        uint16_t raw;
        int32_t sample;
    };
    // The first three codes are the middle and both ends of the 12-bit scale. The other three have
    // upper bits set that must not count: 0x1234 keeps 0x234 = 564 and becomes 564 - 2048 = -1484.
    const Case cases[] = {{0x0800, 0}, {0x0FFF, 2047}, {0x0000, -2048},
                          {0xF800, 0}, {0x7FFF, 2047}, {0x1234, 0x234 - 2048}};
    pa.uieinlese = 1;
    for (const Case& c : cases) {
        fake().fill = [&](uint16_t* values, int32_t) { values[0] = values[1] = c.raw; };
        einlesen(st, pa, st.ikanal1, st.ikanal2);
        EXPECT_EQ(st.ikanal1[0], c.sample) << std::hex << c.raw;
        EXPECT_EQ(st.ikanal2[0], c.sample) << std::hex << c.raw;
    }
}

TEST_F(BoardTest, BlockStatisticsAreMeanAndVariance) {
    pa.uieinlese = 100;  // small enough for exact single-precision sums
    // The patterns repeat after 2 and 4 pairs, so 100 pairs hold whole periods and the expected
    // values are exact. Channel 2 has the mean (3 * -5 + 395) / 4 = 95. The variance divides by
    // the number of samples, not by one less.
    fake().fill = test::repeatingPairs({10 + 300, 10 - 300}, {-5, -5, -5, 395});
    einlesen(st, pa, st.ikanal1, st.ikanal2);
    EXPECT_FLOAT_EQ(st.fmittelwert1, 10.0f);
    EXPECT_FLOAT_EQ(st.fleistung1, 90000.0f);
    EXPECT_FLOAT_EQ(st.fmittelwert2, 95.0f);
    EXPECT_FLOAT_EQ(st.fleistung2, 30000.0f);  // 3 * 100^2 + 300^2 over 4
}

TEST_F(BoardTest, ModelFourScansWithItsOwnOption) {
    useModel(4);
    einlesen(st, pa, st.ikanal1, st.ikanal2);
    ASSERT_EQ(fake().scanCalls.size(), 1u);
    EXPECT_EQ(fake().scanCalls[0].options, 0x0001);
}

// The buffer is filled by hand because the scan is refused. With q = 1, sample 3 comes from
// positions 6 and 7, which hold 2048 + 6 and 2048 + 7. A caller must therefore go by the return
// value: the arrays change even on failure.
TEST_F(BoardTest, FailedScanStillConvertsTheBufferButReportsTheError) {
    pa.uieinlese = 4;
    fake().scanResult = [](int32_t) { return 7; };
    for (int p = 0; p < 8; ++p) st.ADValues[p] = uint16_t(2048 + p);
    EXPECT_EQ(einlesen(st, pa, st.ikanal1, st.ikanal2), -1.0f);
    EXPECT_EQ(st.ikanal1[3], 6);
    EXPECT_EQ(st.ikanal2[3], 7);
    EXPECT_EQ(fake().polls, 0);  // nothing runs after a refused start
    EXPECT_EQ(fake().stops, 1);
}

TEST_F(BoardTest, ScanWaitsForTheBoardAndEndsOnAStatusError) {
    fake().busyPolls = 3;
    EXPECT_EQ(einlesen(st, pa, st.ikanal1, st.ikanal2), 0.0f);
    // Three busy answers and the one that reports the end make four polls.
    EXPECT_EQ(fake().polls, 4);

    // An error from the status query ends the wait at its first poll, and einlesen reports it just
    // like a refused start.
    fake().statusResult = 12;
    fake().polls = 0;
    EXPECT_EQ(einlesen(st, pa, st.ikanal1, st.ikanal2), -1.0f);
    EXPECT_EQ(fake().polls, 1);
}

// Each reading moves the clock on by one second, so a timeout of 30000 ms passes after about 30
// readings without real waiting. The value carries on between calls, so only differences between
// readings mean anything.
int64_t fakeClockMs() {
    static int64_t now = 0;
    return now += 1000;
}

TEST_F(BoardTest, WaitingForAScanThatNeverEndsGivesUpAtTheTimeout) {
    fake().neverFinishes = true;
    int16_t status = 1;
    int32_t count = 0, index = 0;
    EXPECT_FALSE(waitForScan(st.cb.pcbGetStatus, status, count, index, 30000, fakeClockMs));
    // The bounds leave a few polls of slack, so the test does not fix whether the clock is read
    // before or after a poll.
    EXPECT_GE(fake().polls, 29);
    EXPECT_LE(fake().polls, 32);
    // Long scans get their time: 262144 values at 200 pairs per second.
    EXPECT_GT(scanTimeoutMs(262144, 2, 200), 4 * 655 * 1000);
}

TEST_F(BoardTest, BlocksThatDoNotFitAreRefusedUntouched) {
    struct Case {
        uint8_t q;
        uint32_t e;
        std::size_t arrayLength;
    };
    // The first case asks for 255 * 2 * 65536 = 33423360 values while its arrays are long enough,
    // so only the transfer buffer can be the reason. The second is one sample too long for its
    // arrays.
    const Case cases[] = {
        {255, 65536, 65536},  // q * 2 * E beyond the transfer buffer
        {1, 4097, 4096},      // arrays shorter than a block
    };
    for (const Case& c : cases) {
        pa.ucfreqzahl = c.q;
        pa.uieinlese = c.e;
        std::vector<int32_t> ik1(c.arrayLength, 77), ik2(c.arrayLength, 77);
        EXPECT_EQ(einlesen(st, pa, ik1, ik2), -1.0f);
        EXPECT_TRUE(fake().scanCalls.empty());
        // The fill value 77 must survive in every element, which shows that the refusal comes
        // before anything is written.
        EXPECT_EQ(std::count(ik1.begin(), ik1.end(), 77), std::ptrdiff_t(c.arrayLength));
    }
    // Without a board the simulation refuses short arrays as well.
    pa.ucsteuer[steuer::kBoardStatus] = 4;
    // The block length is still 4097 from the last case, far more than these 10 elements.
    std::vector<int32_t> shortArray(10, 77);
    EXPECT_EQ(einlesen(st, pa, shortArray, shortArray), -1.0f);
    EXPECT_EQ(shortArray[0], 77);
}

// --- Simulated blocks -------------------------------------------------------

std::vector<int32_t> simulated(uint32_t seed, uint32_t e, std::vector<int32_t>* green = nullptr) {
    ProgramState st;
    st.simRandom.seed(seed);
    st.palaS.ucsteuer[steuer::kBoardStatus] = 4;
    st.palaS.uieinlese = e;
    st.fleistung1 = 123.0f;
    st.fmittelwert2 = -4.0f;
    std::vector<int32_t> ik1(e), ik2(e);
    EXPECT_EQ(einlesen(st, st.palaS, ik1, ik2), 0.0f);
    EXPECT_EQ(st.fleistung1, 123.0f);  // means and powers stay
    EXPECT_EQ(st.fmittelwert2, -4.0f);
    if (green) *green = ik2;
    return ik1;
}

TEST(SimulatedBlock, SeededBlocksRepeatAndFollowTheirRanges) {
    std::vector<int32_t> green;
    const std::vector<int32_t> yellow = simulated(42, 2048, &green);
    std::vector<int32_t> green2;
    EXPECT_EQ(simulated(42, 2048, &green2), yellow);
    EXPECT_EQ(green2, green);
    EXPECT_NE(simulated(43, 2048), yellow);
    for (int32_t v : yellow) ASSERT_TRUE(v >= -1100 && v <= 1098) << v;
    for (int32_t v : green) ASSERT_TRUE(v % 10 == 0 && v >= -1000 && v <= 990) << v;
}

TEST(SimulatedBlock, ConsecutiveBlocksDiffer) {
    ProgramState st;
    st.simRandom.seed(1);
    // No status is set and no library is bound here; both blocks draw on the same simRandom, whose
    // state moves on from the first to the second.
    st.palaS.uieinlese = 512;
    std::vector<int32_t> a(512), b(512), ik2(512);
    einlesen(st, st.palaS, a, ik2);
    einlesen(st, st.palaS, b, ik2);
    EXPECT_NE(a, b);
}

TEST(SimulatedBlock, GreenFollowsYellowByAThirdOfTheBlock) {
    const uint32_t e = 3000;
    std::vector<int32_t> green;
    const std::vector<int32_t> yellow = simulated(7, e, &green);
    uint32_t bestLag = 0;
    double best = -1e300;
    for (uint32_t lag = 0; lag < e; ++lag) {
        double sum = 0;
        // A circular correlation: the index wraps at the block's end, so all lags sum over the
        // same 3000 products. The peak must lie at 3000 / 3 = 1000, where green repeats yellow
        // that many samples later.
        for (uint32_t i = 0; i < e; ++i) sum += double(yellow[i]) * green[(i + lag) % e];
        if (sum > best) best = sum, bestLag = lag;
    }
    EXPECT_EQ(bestLag, e / 3);
}

TEST_F(BoardTest, ReadyStatusWithoutBoundLibrarySimulates) {
    // Only the functions are taken away; the status stays at 3 from SetUp. The status alone must
    // not lead to a call through an empty pointer.
    st.cb = {};
    st.simRandom.seed(3);
    pa.uieinlese = 16;
    EXPECT_EQ(einlesen(st, pa, st.ikanal1, st.ikanal2), 0.0f);
    EXPECT_TRUE(fake().scanCalls.empty());
}

// --- Squelch ------------------------------------------------------------------

TEST_F(BoardTest, SquelchStatesFollowTheMeanLevelOfTenPairs) {
    struct Case {
        uint8_t model;
        int32_t level1, level2;
        uint8_t state1, state2;
    };
    // The cases sit on the limits. For model 1 a mean below 200 gives 0, 200 to 2000 gives 2 and
    // above 2000 gives 1; for model 4 the middle band runs from 1500 to 2500.
    const Case cases[] = {
        {1, 199, 200, 0, 2}, {1, 2000, 2001, 2, 1}, {2, 100, 3000, 0, 1},
        {3, 1000, 0, 2, 0},  {4, 1499, 1500, 0, 2}, {4, 2500, 2501, 2, 1},
    };
    for (const Case& c : cases) {
        useModel(c.model);
        // Ten pairs with the wanted mean; the 25th value is not used.
        fake().fill = [&](uint16_t* values, int32_t count) {
            for (int32_t j = 0; j < count; ++j) values[j] = uint16_t(0xF000 | ((j % 2) ? c.level2 : c.level1));
            // These two channel 1 values lie 5 below and 5 above the level, so the mean is
            // unchanged. At level 199 the second is 204, which would give state 2 if a single
            // value decided.
            values[0] = uint16_t(c.level1 - 5);
            values[2] = uint16_t(c.level1 + 5);
        };
        squelch(st, pa);
        EXPECT_EQ(pa.ucsteuer[steuer::kRadioLink1], c.state1) << int(c.model) << " " << c.level1;
        EXPECT_EQ(pa.ucsteuer[steuer::kRadioLink2], c.state2) << int(c.model) << " " << c.level2;
    }
}

TEST_F(BoardTest, SquelchScansTheModelsInputs) {
    struct Case {
        uint8_t model;
        int32_t low, high, gain, options;
    };
    const Case cases[] = {{1, 6, 7, 101, 0x2001}, {2, 6, 7, 101, 0x2001}, {4, 2, 3, 0, 0x0001}};
    for (const Case& c : cases) {
        useModel(c.model);
        fake().scanCalls.clear();
        squelch(st, pa);
        ASSERT_EQ(fake().scanCalls.size(), 1u);
        const test::ScanCall& call = fake().scanCalls[0];
        EXPECT_EQ(call.lowChan, c.low);
        EXPECT_EQ(call.highChan, c.high);
        EXPECT_EQ(call.count, 25);
        EXPECT_EQ(call.rate, 5000);
        EXPECT_EQ(call.range, c.gain);
        EXPECT_EQ(call.options, c.options);
    }
}

TEST_F(BoardTest, FailedSquelchScanReportsBothLinksNotInOrder) {
    fake().scanResult = [](int32_t) { return 1; };
    squelch(st, pa);
    // A failed scan gives the same state as a level above the upper limit, so the state alone does
    // not tell the two apart.
    EXPECT_EQ(pa.ucsteuer[steuer::kRadioLink1], 1);
    EXPECT_EQ(pa.ucsteuer[steuer::kRadioLink2], 1);
}

// --- Amplifier lines -----------------------------------------------------------

std::vector<BitWrite> gainSequence(int32_t port, bool yellow, uint16_t word) {
    std::vector<BitWrite> w = {{port, 3, 0}, {port, 0, uint16_t(yellow)}, {port, 1, uint16_t(!yellow)}};
    const auto clockIn = [&](uint16_t bit) {
        // The data line is set before the clock rises and stays until it has fallen, so the order
        // of these three writes is part of what is tested.
        w.push_back({port, 2, bit});
        w.push_back({port, 3, 1});
        w.push_back({port, 3, 0});
    };
    clockIn(0);
    for (int b = 15; b >= 0; --b) clockIn((word >> b) & 1);
    w.push_back({port, 0, 0});
    w.push_back({port, 1, 0});
    return w;
}

TEST_F(BoardTest, GainsAreShiftedInAfterALeadingZero) {
    struct Case {
        uint8_t model, channel, ver0, ver1;
        int32_t port;
        uint16_t word;
    };
    // The second gain is the high byte and goes out first: 0x12 and 0x80 make 0x8012. Models 1 and
    // 3 use port 1, models 2 and 4 port 10.
    const Case cases[] = {
        {1, 1, 4, 4, 1, 0x0404},  // data bits 0, then 0000 0100 0000 0100
        {2, 2, 0x12, 0x80, 10, 0x8012},
        {3, 2, 254, 8, 1, 0x08FE},
        {4, 1, 128, 16, 10, 0x1080},
    };
    for (const Case& c : cases) {
        useModel(c.model);
        fake().bitWrites.clear();
        verst(st, pa, c.channel, c.ver0, c.ver1);
        EXPECT_EQ(fake().bitWrites, gainSequence(c.port, c.channel == 1, c.word)) << int(c.model);
    }
    // Compares the helper with a list written out by hand, so a wrong bit order shared by
    // gainSequence and verst would still show.
    const std::vector<BitWrite> fourAndFour = gainSequence(1, true, 0x0404);
    std::vector<uint16_t> dataBits;
    for (const BitWrite& w : fourAndFour)
        if (w.bit == 2) dataBits.push_back(w.value);
    EXPECT_EQ(dataBits, (std::vector<uint16_t>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}));
}

TEST_F(BoardTest, GainsNeedAKnownModel) {
    pa.ucsteuer[steuer::kBoardModel] = 0;
    verst(st, pa, 1, 4, 4);
    EXPECT_TRUE(fake().bitWrites.empty());
}

TEST_F(BoardTest, AmplifierPowerPortsAndPolarityPerModel) {
    struct Case {
        uint8_t model;
        std::vector<int32_t> ports;
        uint16_t onValue;
    };
    // The power line is bit 7 of port 10 for every model, even for model 1, which configures only
    // port 1. Model 4 is inverted: 0 switches on and 1 switches off.
    const Case cases[] = {{1, {1}, 1}, {2, {10}, 1}, {3, {10, 11}, 1}, {4, {10}, 0}};
    for (const Case& c : cases) {
        useModel(c.model);
        fake().configuredPorts.clear();
        fake().bitWrites.clear();
        ein(st, st.parameterStruct);
        aus(st, st.parameterStruct);
        // ein and aus each configure the model's ports, so the list is expected twice.
        std::vector<int32_t> twice = c.ports;
        twice.insert(twice.end(), c.ports.begin(), c.ports.end());
        EXPECT_EQ(fake().configuredPorts, twice) << int(c.model);
        const std::vector<BitWrite> expected = {{10, 7, c.onValue}, {10, 7, uint16_t(!c.onValue)}};
        EXPECT_EQ(fake().bitWrites, expected) << int(c.model);
    }
    // Only a ready board is switched.
    st.parameterStruct.ucsteuer[steuer::kBoardStatus] = 0;
    fake().bitWrites.clear();
    ein(st, st.parameterStruct);
    EXPECT_TRUE(fake().bitWrites.empty());
}

// --- Board test ----------------------------------------------------------------

TEST_F(BoardTest, BoardTestScansOnceAtTheModelsRate) {
    st.fMaxSamp = 25000.0f;
    st.parameterStruct.irange = 3;
    for (int model = 1; model <= 3; ++model) {
        fake().scanCalls.clear();
        EXPECT_EQ(pruefpcmcia(st, st.parameterStruct, model), 0);
        ASSERT_EQ(fake().scanCalls.size(), 1u);
        EXPECT_EQ(fake().scanCalls[0].count, 8192);
        EXPECT_EQ(fake().scanCalls[0].rate, 25000);
        EXPECT_EQ(fake().scanCalls[0].range, 3);
        EXPECT_EQ(fake().scanCalls[0].options, 0x2001);
    }
    fake().scanResult = [](int32_t) { return 5; };
    EXPECT_EQ(pruefpcmcia(st, st.parameterStruct, 2), 1);
    fake().scanCalls.clear();
    // Models 0 and 5 lie outside 1 to 4 and are turned down before a scan starts, which the empty
    // call list shows.
    EXPECT_EQ(pruefpcmcia(st, st.parameterStruct, 0), 1);
    EXPECT_EQ(pruefpcmcia(st, st.parameterStruct, 5), 1);
    EXPECT_TRUE(fake().scanCalls.empty());
}

TEST_F(BoardTest, PmdBoardTestLowersTheRateUntilAScanWorks) {
    st.fMaxSamp = 21000.0f;
    // The board accepts rates up to 15500. From 21000 the test goes down in steps of 1000: 16000
    // still fails and 15000 works, which is the seventh scan. The working rate is then kept in
    // fMaxSamp.
    fake().scanResult = [](int32_t rate) { return rate > 15500 ? 1 : 0; };
    EXPECT_EQ(pruefpcmcia(st, st.parameterStruct, 4), 0);
    EXPECT_EQ(st.fMaxSamp, 15000.0f);
    ASSERT_EQ(fake().scanCalls.size(), 7u);
    EXPECT_EQ(fake().scanCalls.front().rate, 21000);
    EXPECT_EQ(fake().scanCalls.back().options, 0x0001);

    st.fMaxSamp = 21000.0f;
    fake().scanCalls.clear();
    fake().scanResult = [](int32_t) { return 1; };
    EXPECT_EQ(pruefpcmcia(st, st.parameterStruct, 4), 1);
    ASSERT_EQ(fake().scanCalls.size(), 19u);  // 21000 down to 3000 Hz
    EXPECT_EQ(fake().scanCalls.back().rate, 3000);
    // When no rate works, fMaxSamp holds its starting value again and not the last rate tried.
    EXPECT_EQ(st.fMaxSamp, 21000.0f);
}

}  // namespace
}  // namespace lc
