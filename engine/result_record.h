// SPDX-License-Identifier: GPL-3.0-or-later
// The result record taken from a program state that holds an evaluated
// measurement, and the steps the engine adds to the system's own result.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "app/program_state.h"
#include "dsp/pass_groups.h"
#include "dsp/position_budget.h"
#include "dsp/spectral_lines.h"
#include "engine/result.h"

namespace lc::engine {

// Everything the shown kind and variant found, the four variants, and the
// outcome of the automatic frequency analysis when `analysisRan`.
Result resultRecord(const ProgramState& st, bool analysisRan);

// Leaves the narrow lines both channels hear out of the band of the shown
// result and recomputes it when there are any; returns the lines left out.
std::vector<SpectralLine> excludeCommonLines(ProgramState& st);

// The lines left out, in Hz.
std::vector<std::array<float, 2>> linesInHz(const TParameterStruct& pa, const std::vector<SpectralLine>& lines);

// The sub-sample delay, its leak position, the position's uncertainty and
// whether the peak is a clear one, from the shown curve in memory; the
// uncertainty also from the scatter between `groups` of passes when given.
PrecisionResult peakPrecisionOf(const ProgramState& st, const PassGroups* groups = nullptr);

// The position's uncertainty budget of the refined result `p` on the pipe
// of `pa`: the delay's term and those of the velocities and the lengths.
std::optional<UncertaintyBudget> uncertaintyBudget(const TParameterStruct& pa, const PrecisionResult& p,
                                                   const PositionBudgetInputs& inputs);

}  // namespace lc::engine
