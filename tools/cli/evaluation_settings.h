// SPDX-License-Identifier: GPL-3.0-or-later
// Applies the evaluation options of the command line to a parameter record,
// as the main window's pipe fields, band cursors and parameter dialog would.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/program_state.h"
#include "dsp/coherent_band.h"
#include "dsp/position_budget.h"
#include "tools/cli/cli_options.h"

namespace lc::cli {

// Pipe sections, kind, curve, window and automatic filtering.
void applyEvaluationOptions(const EvaluationOptions& options, TParameterStruct& pa);

// What the position's uncertainty budget takes for the velocities and the
// lengths of the sections of `pa` (after applyEvaluationOptions): the
// options' uncertainties where given, else the spread of each velocity's
// material.
PositionBudgetInputs budgetInputs(const EvaluationOptions& options, const TParameterStruct& pa);

// The band and the excluded bands, taken in Hz and stored in spectrum bins of
// the record's resolution, so the record's set-up must be done.
void applyBandOptions(const EvaluationOptions& options, TParameterStruct& pa);

// Why the band and the excluded bands cannot be taken at the record's
// sampling rate (they must lie within 0 ... half of it), or empty when they can.
std::string bandOptionsProblem(const EvaluationOptions& options, const TParameterStruct& pa);

// --band coherent on the measurement's accumulated spectra: the band set to
// the stretch both channels hear clearly and the measurement recomputed;
// empty, with the band kept, when no stretch stands out of the noise.
std::optional<CoherentBand> applyCoherentBand(ProgramState& st);

// What --band coherent found, after the band of the JSON object; a warning
// for the person when it kept the band.
void addCoherentBand(const std::optional<CoherentBand>& band, nlohmann::ordered_json& j,
                     std::vector<std::string>& warnings);

// The spectrum bin nearest to `hz`, limited to 0..N/2.
int32_t binOf(const TParameterStruct& pa, float hz);

}  // namespace lc::cli
