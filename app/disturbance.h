// SPDX-License-Identifier: GPL-3.0-or-later
// The disturbance check of one acquired block: a block whose input-referred
// power rises above an adaptive upper threshold counts as disturbed.
#pragma once

#include "app/program_state.h"

namespace lc {

// Input-referred power of a silent input; no block power is taken below it.
inline constexpr float kSilentPower = 1.25e-7f;

// Outcomes of stoerunterdrueckung.
enum DisturbanceResult : int {
    kBlockAccepted = 0,
    kDisturbedManual = 5,   // manual mode: the run pauses until it ends or Continue
    kDisturbedYellow = 10,  // automatic mode: channel 1 above its threshold
    kDisturbedGreen = 20,   // automatic mode: channel 2 above its threshold
    kDisturbedBoth = 30,
};

// Checks the block whose powers are in st.fleistung1/2 against the thresholds
// st.fgelbhoch/fgelbtief/fgruenhoch/fgruentief by p.ucsteuer[steuer::kSuppression] (0 manual,
// 1 automatic, 2 off). Stores the input-referred powers in p.fleistgelbvor /
// p.fleistgruenvor and the amplified ones in p.fleistgelbnach /
// p.fleistgruennach, and lets the thresholds follow the powers.
int stoerunterdrueckung(ProgramState& st, TParameterStruct& p);

// Thresholds around the powers measured last: twice and half of each.
void setDisturbanceThresholds(RunScalars& run, const TParameterStruct& p);

}  // namespace lc
