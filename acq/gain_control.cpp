// SPDX-License-Identifier: GPL-3.0-or-later
#include "acq/gain_control.h"

#include <algorithm>
#include <cmath>

#include "acq/acquisition.h"
#include "acq/amplifier.h"
#include "acq/board_models.h"

namespace lc {
namespace {

constexpr double kGainToStageProduct = 0.024610901644992668;  // 1 / 40.6324
constexpr int kStageStart = 4;
constexpr int kStageCap = 254;
constexpr float kPowerFloor = 10.0f;
constexpr double kInputPowerFloor = 1.25e-7;  // the level bars' bottom, about -69 dB
constexpr int kLevelByte[2] = {steuer::kLevelState1, steuer::kLevelState2};

bool boardReady(const TParameterStruct& pa) { return pa.ucsteuer[steuer::kBoardStatus] == kBoardReady; }

// Manual gain only classifies: later tests override earlier ones.
uint8_t manualLevel(double power) {
    uint8_t state = kLevelUnsettled;
    if (power <= kPowerWindowLow) state = kLevelTooWeak;
    if (power >= kPowerWindowHigh) state = kLevelTooStrong;
    if (power <= kPowerFarTooLow) state = kLevelFarTooLow;
    if (power >= kPowerWindowLow && power <= kPowerWindowHigh) state = kLevelInWindow;
    return state;
}

bool strictlyInWindow(double power) { return power > kPowerWindowLow && power < kPowerWindowHigh; }

// Moves the gain of one channel toward the lower edge of the window and
// sends the quantised stages to the amplifier.
void regulate(MeasurementState& st, TParameterStruct& pa, uint8_t channel, double power) {
    const bool yellow = channel == 1;
    double gain = std::sqrt(kPowerWindowLow / power) * (yellow ? pa.fverstgelb : pa.fverstgruen);
    uint8_t& state = pa.ucsteuer[kLevelByte[yellow ? 0 : 1]];
    if (gain >= kGainMaximum) {
        state = kLevelTooWeak;
        gain = kGainMaximum;
    }
    if (gain <= kGainMinimum) {
        state = kLevelTooStrong;
        gain = kGainMinimum;
    }
    if (yellow) {
        pa.fverstgelb = float(gain);
        verstpot(1, pa);
        verst(st, pa, 1, pa.ucverge1, pa.ucverge2);
    } else {
        pa.fverstgruen = float(gain);
        verstpot(2, pa);
        verst(st, pa, 2, pa.ucvergr1, pa.ucvergr2);
    }
}

// One block of the search; returns true when both levels are settled.
bool settleStep(MeasurementState& st, TParameterStruct& pa) {
    einlesen(st, pa, st.ikanal1, st.ikanal2);
    if (!(st.fleistung1 >= kPowerFloor)) st.fleistung1 = kPowerFloor;
    if (!(st.fleistung2 >= kPowerFloor)) st.fleistung2 = kPowerFloor;
    const double gelb = pa.fverstgelb, gruen = pa.fverstgruen;
    pa.fleistgelbnach = st.fleistung1;
    pa.fleistgruennach = st.fleistung2;
    // Input-referred powers never fall below the floor of the record, so that
    // thresholds taken from them stay above what a silent block measures.
    pa.fleistgelbvor = float(std::max(st.fleistung1 / (gelb * gelb), kInputPowerFloor));
    pa.fleistgruenvor = float(std::max(st.fleistung2 / (gruen * gruen), kInputPowerFloor));
    const double power[2] = {st.fleistung1, st.fleistung2};

    // Any mode but automatic leaves the stages where the user put them.
    if (pa.ucsteuer[steuer::kGainMode] != steuer::kGainAutomatic) {
        for (int c = 0; c < 2; ++c) pa.ucsteuer[kLevelByte[c]] = manualLevel(power[c]);
        return true;
    }
    if (strictlyInWindow(power[0]) && strictlyInWindow(power[1])) {
        pa.ucsteuer[kLevelByte[0]] = pa.ucsteuer[kLevelByte[1]] = kLevelInWindow;
        return true;
    }
    for (int c = 0; c < 2; ++c)
        if (strictlyInWindow(power[c])) pa.ucsteuer[kLevelByte[c]] = kLevelInWindow;
    regulate(st, pa, 1, power[0]);
    regulate(st, pa, 2, power[1]);
    return pa.ucsteuer[kLevelByte[0]] != kLevelUnsettled && pa.ucsteuer[kLevelByte[1]] != kLevelUnsettled;
}

}  // namespace

void verstfakt(TParameterStruct& pa) {
    pa.fverstgelb = float(pa.ucverge1 * kStageGainFactor * pa.ucverge2);
    pa.fverstgruen = float(pa.ucvergr1 * kStageGainFactor * pa.ucvergr2);
}

void verstpot(uint8_t uckan, TParameterStruct& pa) {
    if (!boardReady(pa)) return;
    const bool yellow = uckan == 1;
    const double target = double(yellow ? pa.fverstgelb : pa.fverstgruen) * kGainToStageProduct;
    int stage1 = kStageStart, stage2 = kStageStart;
    double product = stage1 * stage2;
    // The stages grow alternately until their product first exceeds the target.
    while (stage1 < kStageCap && stage2 < kStageCap) {
        if (product > target) break;
        stage1 *= 2;
        product *= 2;
        if (product > target) break;
        stage2 *= 2;
        product *= 2;
    }
    stage1 = std::min(stage1, kStageCap);
    stage2 = std::min(stage2, kStageCap);
    const float gain = float(stage1 * kStageGainFactor * stage2);
    if (yellow) {
        pa.ucverge1 = uint8_t(stage1);
        pa.ucverge2 = uint8_t(stage2);
        pa.fverstgelb = gain;
    } else {
        pa.ucvergr1 = uint8_t(stage1);
        pa.ucvergr2 = uint8_t(stage2);
        pa.fverstgruen = gain;
    }
}

void verstaerker(MeasurementState& st, TParameterStruct& pa) {
    if (!boardReady(pa)) {
        einlesen(st, pa, st.ikanal1, st.ikanal2);
        return;
    }
    const uint32_t savedBlock = pa.uieinlese;
    const uint8_t savedDecimation = pa.ucfreqzahl;
    pa.ucsteuer[kLevelByte[0]] = pa.ucsteuer[kLevelByte[1]] = kLevelUnsettled;
    pa.ucfreqzahl = 1;
    // Blocks of at most 0.1 s while searching.
    const double tenth = double(pa.frechfreq) * 0.1;
    if (tenth < double(pa.uieinlese)) pa.uieinlese = tenth > 0 ? uint32_t(tenth) : 0;

    if (st.ilaufleck == 0) squelch(st, pa);
    for (int read = 0; read < kMaxGainReads; ++read)
        if (settleStep(st, pa) || soundCardFailed(st)) break;

    pa.ucfreqzahl = savedDecimation;
    pa.uieinlese = savedBlock;
}

}  // namespace lc
