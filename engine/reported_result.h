// SPDX-License-Identifier: GPL-3.0-or-later
// The last steps of every evaluation: the lines both channels hear left
// out, the result taken into the record with its precision, and the
// measurement written when asked.
#pragma once

#include <optional>
#include <string>

#include "app/program_state.h"
#include "dsp/coherent_band.h"
#include "dsp/pass_groups.h"
#include "dsp/position_budget.h"
#include "engine/engine.h"

namespace lc::engine {

// The outcome of a measurement or evaluation in `st` that has its result,
// after writing the measurement to `outFile` when named; the uncertainty
// also from the scatter between `groups` of passes when given, its budget
// from `budget`.
Outcome reportedOutcome(ProgramState& st, bool analysis, const std::string& outFile, const PositionBudgetInputs& budget,
                        const PassGroups* groups = nullptr);

// What the band from the coherence found, in the result; a warning for the
// person when it kept the band.
void noteCoherentBand(const std::optional<CoherentBand>& band, Outcome& outcome);

}  // namespace lc::engine
