// SPDX-License-Identifier: GPL-3.0-or-later
// The result of a measurement in memory, as a JSON object or a short report.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "dsp/pass_groups.h"
#include "dsp/position_budget.h"
#include "dsp/spectral_lines.h"

namespace lc::cli {

// Everything the shown kind and variant found, the four variants, and the
// outcome of the automatic frequency analysis when `analysisRan`.
nlohmann::ordered_json resultJson(const ProgramState& st, bool analysisRan);

// Puts the members of `fields` into `j` right after its member `key`, in
// their order; nothing when `j` has no `key`.
void insertAfter(nlohmann::ordered_json& j, const std::string& key, const nlohmann::ordered_json& fields);

// Leaves the narrow lines both channels hear out of the band of the shown
// result and recomputes it when there are any; returns the lines left out.
std::vector<SpectralLine> excludeCommonLines(ProgramState& st);

// The lines left out, in Hz, after the band of the JSON object.
void addExcludedLines(const TParameterStruct& pa, const std::vector<SpectralLine>& lines, nlohmann::ordered_json& j);

// The sub-sample delay, its leak position, the position's uncertainty and
// whether the peak is a clear one, from the shown curve in memory; the
// uncertainty also from the scatter between `groups` of passes when given.
void addPeakPrecision(const ProgramState& st, nlohmann::ordered_json& j, const PassGroups* groups = nullptr);

// The position's uncertainty as a budget, `uncertainty` after
// distance_uncertainty_m (its delay term): the velocities', the lengths' and
// the total; null where the curve gave no position.
void addPositionBudget(const TParameterStruct& pa, const PositionBudgetInputs& inputs, nlohmann::ordered_json& j);

// What addPeakPrecision found, for a person: a warning line for a flat
// curve or an ambiguous peak, the sub-sample position with its uncertainty.
std::string precisionText(const nlohmann::ordered_json& j);

// A few lines for a person: distances (or why there are none: a curve that is
// `flat`, a position that is not finite), delay, band and quality.
std::string resultText(const ProgramState& st, bool analysisRan, bool flat = false);

// The stored records in readable form.
nlohmann::ordered_json recordsJson(const ProgramState& st);
std::string recordsText(const ProgramState& st);

}  // namespace lc::cli
