// SPDX-License-Identifier: GPL-3.0-or-later
// The shown curve's peak between the samples with the scatter of its delay,
// and the budget of the position it gives: what the command line's report
// and the window's result panel both show.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "dsp/dsp_state.h"
#include "dsp/pass_groups.h"
#include "dsp/peak_precision.h"
#include "dsp/position_budget.h"
#include "dsp/spectral_evidence.h"

namespace lc {

// The curve the result is taken from (TOP or correlation), over the indices
// the peak search covers: 0 .. N/2 - 1.
std::span<const float> shownCurve(const DspState& st, const TParameterStruct& pa);

struct FinePeak {
    PeakPrecision precision;
    double passes = 0;       // the passes the accumulated spectra stand for
    BandTurns turns;         // the band's bins turned to the peak's delay
    float delaySeconds = 0;  // the sub-sample delay; 0 for a flat curve
    float sigmaSeconds = 0;  // one standard deviation of it; 0 for a flat curve
};

// The peak of the shown curve at `peakIndex`, its scatter from the band's
// coherence and, when `groups` are given, from the run's own scatter.
FinePeak finePeak(const DspState& st, const TParameterStruct& pa, int32_t peakIndex, const PassGroups* groups = nullptr);

// The budget of the position the result shows (at the peak, or at the
// cursor when the result follows it); nothing when the curve has no peak.
std::optional<PositionBudget> shownPositionBudget(const DspState& st, const TParameterStruct& pa,
                                                  const TErgebnisStruct& er, const PositionBudgetInputs& inputs);

// What a budget takes without other word from the user: each section's
// velocity with its stored material's spread (in water at
// `waterTemperatureC`), the lengths to 0.5 %.
PositionBudgetInputs storedBudgetInputs(const TParameterStruct& pa, double waterTemperatureC = 10.0);

}  // namespace lc
