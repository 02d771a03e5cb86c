// SPDX-License-Identifier: GPL-3.0-or-later
#include "acq/amplifier.h"

#include "acq/board_models.h"
#include "acq/gain_control.h"
#include "acq/sound_card.h"

namespace lc {
namespace {

// Drives the amplifier through single digital output bits, or passes the gain to the sound card
// when no board model is set. switchAmplifier configures the model's output ports before it sets
// the power bit. verst configures none itself, so ein comes first, as in boardStartUp.
constexpr int32_t kSelectYellowBit = 0;
constexpr int32_t kSelectGreenBit = 1;
constexpr int32_t kDataBit = 2;
constexpr int32_t kClockBit = 3;
constexpr int32_t kPowerPort = 10;
constexpr int32_t kPowerBit = 7;

// Also null when the status is ready but no model is set, as with a sound card, so ein and aus
// then do nothing.
const BoardModel* readyModel(const BoardLink& link, const TParameterStruct& pa) {
    if (pa.ucsteuer[steuer::kBoardStatus] != kBoardReady || !link.cb.pcbDConfigPort || !link.cb.pcbDBitOut)
        return nullptr;
    return boardModel(pa.ucsteuer[steuer::kBoardModel]);
}

void switchAmplifier(BoardLink& link, const TParameterStruct& pa, bool on) {
    const BoardModel* model = readyModel(link, pa);
    if (!model) return;
    for (int32_t port : model->outputPorts)
        if (port != 0) link.cb.pcbDConfigPort(0, port, kCbDigitalOut);
    // With amplifierOnLow the level is inverted: on writes 0 and off writes 1.
    const bool high = model->amplifierOnLow ? !on : on;
    link.cb.pcbDBitOut(0, kPowerPort, kPowerBit, high ? 1 : 0);
}

}  // namespace

void verst(BoardLink& link, const TParameterStruct& pa, uint8_t uckan, uint8_t ucver0, uint8_t ucver1) {
    const BoardModel* model = boardModel(pa.ucsteuer[steuer::kBoardModel]);
    if (!model && link.soundCard) {
        link.soundCard->setGain(uckan == 1 ? 0 : 1, double(ucver0) * double(ucver1) * kStageGainFactor);
        return;
    }
    if (!model || !link.cb.pcbDBitOut) return;
    const int32_t port = model->gainPort;
    auto out = [&](int32_t bit, uint16_t value) { link.cb.pcbDBitOut(0, port, bit, value); };
    // The data bit is set before the clock rises, and the clock is left low for the next bit.
    auto clockIn = [&](uint16_t value) {
        out(kDataBit, value);
        out(kClockBit, 1);
        out(kClockBit, 0);
    };

    out(kClockBit, 0);
    const bool yellow = uckan == 1;
    out(kSelectYellowBit, yellow ? 1 : 0);
    out(kSelectGreenBit, yellow ? 0 : 1);
    clockIn(0);
    // ucver1 = 2 and ucver0 = 3 give 0x0203, so the bits of ucver1 go out first.
    const uint16_t word = uint16_t(ucver1 * 256 + ucver0);
    for (int bit = 15; bit >= 0; --bit) clockIn((word >> bit) & 1);
    out(kSelectYellowBit, 0);
    out(kSelectGreenBit, 0);
}

void ein(BoardLink& link, const TParameterStruct& pa) { switchAmplifier(link, pa, true); }
void aus(BoardLink& link, const TParameterStruct& pa) { switchAmplifier(link, pa, false); }

}  // namespace lc
