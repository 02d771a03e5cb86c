// SPDX-License-Identifier: GPL-3.0-or-later
// The budget of the leak position the result shows, in the window and on the
// printed protocol: the system's own peak (or the cursor), its delay's
// scatter from the band's coherence, and the pipe's velocities and lengths.
#pragma once

#include <optional>

#include "dsp/dsp_state.h"
#include "dsp/position_budget.h"

namespace lc {

// The budget of the position the result shows (at the peak, or at the
// cursor when the result follows it); nothing when the curve has no peak.
std::optional<PositionBudget> shownPositionBudget(const DspState& st, const TParameterStruct& pa,
                                                  const TErgebnisStruct& er, const PositionBudgetInputs& inputs);

// What a budget takes without other word from the user: each section's
// velocity with its stored material's spread (in water at
// `waterTemperatureC`), the lengths to 0.5 %.
PositionBudgetInputs storedBudgetInputs(const TParameterStruct& pa, double waterTemperatureC = 10.0);

}  // namespace lc
