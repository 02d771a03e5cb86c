// SPDX-License-Identifier: GPL-3.0-or-later
#include "acq/acquisition.h"

#include "acq/board_models.h"
#include "acq/board_scan.h"
#include "acq/sound_card.h"
#include "dsp/vector_clones.h"

namespace lc {
namespace {

// Fills one block of samples for two channels from the board, the sound card or a simulation.
// einlesen checks the array sizes and then asks the same predicates in the same order as
// liveSource, so the source reported is the one read. A board scan leaves interleaved raw codes in
// ADValues, which are masked, centred on zero and thinned before the statistics are taken. squelch
// reads the same buffer after a short scan of its own.
constexpr int32_t kBlockRange = 3;
constexpr int32_t kSquelchRate = 5000;
constexpr int32_t kSquelchCount = 25;
constexpr int kSquelchPairs = 10;
constexpr uint16_t kSampleMask = 0x0FFF;
constexpr int32_t kZeroCode = 2048;  // offset code of 0 V

// The mask keeps the low twelve bits, so the result lies in -2048..2047: 0x0800 gives 0, 0x0FFF
// gives 2047 and 0 gives -2048.
int32_t sampleOf(uint16_t raw) { return int32_t(raw & kSampleMask) - kZeroCode; }

// Keeps every q-th sample pair of the interleaved scan.
void keepEveryQthPair(const std::vector<uint16_t>& values, uint32_t q, uint32_t e, std::span<int32_t> ik1,
                      std::span<int32_t> ik2) {
    for (uint32_t i = 0; i < e; ++i) {
        // With q = 3 the pairs starting at 0, 6, 12 and so on are taken. The buffer must hold 2 *
        // q * e values, which readBoardBlock checks before the call.
        const std::size_t p = std::size_t(i) * 2 * q;
        ik1[i] = sampleOf(values[p]);
        ik2[i] = sampleOf(values[p + 1]);
    }
}

float readBoardBlock(MeasurementState& st, TParameterStruct& pa, const BoardModel& model, std::span<int32_t> ik1,
                     std::span<int32_t> ik2) {
    pa.irange = kBlockRange;
    const uint32_t q = pa.ucfreqzahl;
    const uint32_t e = pa.uieinlese;
    // Two values per pair and q pairs per kept sample: q = 4 and e = 1000 ask for 8000 values.
    // Widening first keeps the product from wrapping at 32 bits.
    const int64_t count = int64_t(q) * 2 * e;
    int32_t rate = truncToInt32(double(pa.fabtastfrequenz) - 3.0);
    const ScanOutcome outcome = scanBoard(st, 0, 1, count, rate, kBlockRange, model.scanOption);
    // A refused scan leaves no buffer to convert from.
    if (st.ADValues.size() < std::size_t(count)) return -1.0f;
    keepEveryQthPair(st.ADValues, q, e, ik1, ik2);
    blockStatistics(st, e, ik1, ik2);
    return outcome.ok() ? 0.0f : -1.0f;
}

float readSoundCardBlock(MeasurementState& st, TParameterStruct& pa, std::span<int32_t> ik1, std::span<int32_t> ik2) {
    const uint32_t e = pa.uieinlese;
    // A failed capture returns before the statistics, so the means and powers keep their previous
    // values.
    if (!st.soundCard->readBlock(pa.frechfreq, ik1.data(), ik2.data(), e)) return -1.0f;
    blockStatistics(st, e, ik1, ik2);
    return 0.0f;
}

// Channel 1 carries noise plus a common component, channel 2 ten times that
// component delayed by a third of the block, so the correlation peaks there.
void simulateBlock(MeasurementState& st, uint32_t e, std::span<int32_t> ik1, std::span<int32_t> ik2) {
    const uint32_t delay = e / 3;
    for (uint32_t i = 0; i < e; ++i) {
        const int32_t common = int32_t(st.simRandom() % 200) - 100;
        const int32_t noise = int32_t(st.simRandom() % 2000) - 1000;
        ik1[i] = noise + common;
        // The shift is circular: with e = 300 the component of ik1[250] lands in ik2[50], and each
        // element of ik2 is written exactly once.
        ik2[(i + delay) % e] = 10 * common;
    }
}

}  // namespace

namespace {

// Exact sums of the samples and of their squares: integer sums in vectors.
LC_VECTOR_CLONES void sampleSums(const int32_t* __restrict x, uint32_t e, int64_t& sum, int64_t& squares) {
    // 64 bits are needed: 512 samples of -2048 already bring the sum of squares to 2^31.
    int64_t s = 0, q = 0;
    for (uint32_t i = 0; i < e; ++i) {
        s += x[i];
        q += int64_t(x[i]) * x[i];
    }
    sum = s, squares = q;
}

}  // namespace

void blockStatistics(SampleBuffers& st, uint32_t e, std::span<const int32_t> ik1, std::span<const int32_t> ik2) {
    // Without this branch an empty block would divide zero by zero and store NaN.
    if (e == 0) {
        st.fmittelwert1 = st.fmittelwert2 = st.fleistung1 = st.fleistung2 = 0.0f;
        return;
    }
    int64_t sum1 = 0, sum2 = 0, square1 = 0, square2 = 0;
    sampleSums(ik1.data(), e, sum1, square1);
    sampleSums(ik2.data(), e, sum2, square2);
    st.fmittelwert1 = float(sum1) / float(e);
    st.fmittelwert2 = float(sum2) / float(e);
    // Mean of the squares minus the square of the mean: samples 1 and 3 give 5 - 4 = 1.
    st.fleistung1 = float(square1) / float(e) - st.fmittelwert1 * st.fmittelwert1;
    st.fleistung2 = float(square2) / float(e) - st.fmittelwert2 * st.fmittelwert2;
}

// einlesen dereferences the model pointer on the strength of this test, so the model check must
// stay part of it.
bool boardReadsBlocks(const BoardLink& st, const TParameterStruct& pa) {
    return pa.ucsteuer[steuer::kBoardStatus] == kBoardReady && boardModel(pa.ucsteuer[steuer::kBoardModel]) &&
           st.cb.complete();
}

// Requires that there is no board model, so it cannot hold together with boardReadsBlocks.
bool soundCardReadsBlocks(const BoardLink& st, const TParameterStruct& pa) {
    return st.soundCard && pa.ucsteuer[steuer::kBoardStatus] == kBoardReady &&
           !boardModel(pa.ucsteuer[steuer::kBoardModel]);
}

bool soundCardFailed(const BoardLink& st) { return st.soundCard && bool(st.soundCard->failure()); }

uint8_t liveSource(const BoardLink& link, const TParameterStruct& pa) {
    if (boardReadsBlocks(link, pa)) return steuer::kSourceBoard;
    if (soundCardReadsBlocks(link, pa)) return steuer::kSourceSoundCard;
    return steuer::kSourceSimulated;
}

float einlesen(MeasurementState& st, TParameterStruct& pa, std::span<int32_t> ik1, std::span<int32_t> ik2) {
    const uint32_t e = pa.uieinlese;
    if (ik1.size() < e || ik2.size() < e) return -1.0f;
    if (boardReadsBlocks(st, pa))
        return readBoardBlock(st, pa, *boardModel(pa.ucsteuer[steuer::kBoardModel]), ik1, ik2);
    if (soundCardReadsBlocks(st, pa)) return readSoundCardBlock(st, pa, ik1, ik2);
    simulateBlock(st, e, ik1, ik2);
    return 0.0f;
}

void squelch(BoardLink& link, TParameterStruct& pa) {
    const BoardModel* model = boardModel(pa.ucsteuer[steuer::kBoardModel]);
    if (!model || !link.cb.complete()) return;
    int32_t rate = kSquelchRate;
    const ScanOutcome outcome = scanBoard(link, model->squelchLow, model->squelchHigh, kSquelchCount, rate,
                                          model->squelchGain, model->scanOption);
    if (!outcome.ok()) {
        pa.ucsteuer[steuer::kRadioLink1] = pa.ucsteuer[steuer::kRadioLink2] = steuer::kLinkNotOk;
        return;
    }
    int32_t sum[2] = {0, 0};
    // Averages the first 20 of the 25 values requested. The codes are not centred here, so the
    // model's limits are compared on the raw scale 0..4095.
    for (int j = 0; j < kSquelchPairs; ++j) {
        sum[0] += link.ADValues[2 * j] & kSampleMask;
        sum[1] += link.ADValues[2 * j + 1] & kSampleMask;
    }
    for (int channel = 0; channel < 2; ++channel) {
        const double level = 0.1 * sum[channel];  // mean raw level over ten pairs
        // A level equal to either limit stays 2, because both comparisons are strict.
        uint8_t state = 2;
        if (level > model->squelchLimitHigh) state = 1;
        if (level < model->squelchLimitLow) state = 0;
        pa.ucsteuer[43 + channel] = state;
    }
}

}  // namespace lc
