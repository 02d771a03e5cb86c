// SPDX-License-Identifier: GPL-3.0-or-later
// Applies the evaluation settings to a parameter record, as the main
// window's pipe fields, band cursors and parameter dialog would.
#pragma once

#include <optional>
#include <string>

#include "app/program_state.h"
#include "dsp/coherent_band.h"
#include "dsp/position_budget.h"
#include "engine/settings.h"

namespace lc::engine {

// Pipe sections, kind, curve, window and automatic filtering.
void applyEvaluationSettings(const EvaluationSettings& settings, TParameterStruct& pa);

// What the position's uncertainty budget takes for the velocities and the
// lengths of the sections of `pa` (after applyEvaluationSettings): the
// settings' uncertainties where given, else the spread of each velocity's
// material.
PositionBudgetInputs budgetInputs(const EvaluationSettings& settings, const TParameterStruct& pa);

// The band and the excluded bands, taken in Hz and stored in spectrum bins of
// the record's resolution, so the record's set-up must be done.
void applyBandSettings(const EvaluationSettings& settings, TParameterStruct& pa);

// Why the band and the excluded bands cannot be taken at the record's
// sampling rate (they must lie within 0 ... half of it), or empty when they can.
std::string bandSettingsProblem(const EvaluationSettings& settings, const TParameterStruct& pa);

// The band set to the stretch both channels hear clearly, from the
// measurement's accumulated spectra, and the measurement recomputed; empty,
// with the band kept, when no stretch stands out of the noise.
std::optional<CoherentBand> applyCoherentBand(ProgramState& st);

// The spectrum bin nearest to `hz`, limited to 0..N/2.
int32_t binOf(const TParameterStruct& pa, float hz);

}  // namespace lc::engine
