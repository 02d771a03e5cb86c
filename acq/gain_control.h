// SPDX-License-Identifier: GPL-3.0-or-later
// The gain model of the two-stage amplifier and the control that keeps the
// amplified power of both channels inside the working window.
#pragma once

#include <cstdint>

#include "acq/measurement_state.h"

namespace lc {

// Total gain = stage 1 x stage 2 x this factor.
inline constexpr double kStageGainFactor = 40.6324;
// Limits the control moves the gains between.
inline constexpr double kGainMinimum = 650.11;
inline constexpr double kGainMaximum = 2621440.0;
// Working window of the amplified power (squared A/D units).
inline constexpr double kPowerWindowLow = 100000.0;
inline constexpr double kPowerWindowHigh = 2000000.0;
inline constexpr double kPowerFarTooLow = 5000.0;
// Level states ucsteuer[steuer::kLevelState1] (yellow) and ucsteuer[steuer::kLevelState2] (green).
enum LevelState : uint8_t {
    kLevelUnsettled = 0,
    kLevelTooWeak = 1,    // automatic: gain at its maximum; manual: power low
    kLevelTooStrong = 2,  // automatic: gain at its minimum; manual: power high
    kLevelFarTooLow = 3,  // manual only
    kLevelInWindow = 4,
};
// Blocks read by one settling of the gains at most, so that a front end
// whose level never settles cannot hang the program.
inline constexpr int kMaxGainReads = 64;

// verstfakt ("Verstärkungsfaktor"): fverstgelb and fverstgruen from the
// stage settings.
void verstfakt(TParameterStruct& pa);

// With a ready board: the stages of channel uckan (1 yellow, 2 green) whose
// product first exceeds the wanted gain fverstgelb/fverstgruen, and that gain
// quantised to them.
void verstpot(uint8_t uckan, TParameterStruct& pa);

// Reads one block into ikanal1/ikanal2. With a ready board it first settles
// the gains (automatic mode) or classifies the levels (manual mode), reading
// short blocks without oversampling.
void verstaerker(MeasurementState& st, TParameterStruct& pa);

}  // namespace lc
