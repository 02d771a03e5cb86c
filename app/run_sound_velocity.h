// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a sound-velocity run: the velocity Vb computed from the
// artificial leak is offered for the further measurement when it is plausible.
#pragma once

#include <functional>

#include "app/program_state.h"
#include "app/run_hooks.h"

namespace lc {

// Plausible computed velocities lie strictly between these (m/s).
inline constexpr float kMinPlausibleVelocity = 150.0f;
inline constexpr float kMaxPlausibleVelocity = 2000.0f;

// Offers Vb = ergebnisStruct.fvschallberech of the current kind and variant
// through `message`: a Yes/No question when it is plausible (Yes stores it as
// the velocity of the single section and recomputes the result), else the
// out-of-range message. Without a message box nothing is taken over.
void offerSoundVelocity(ProgramState& st, const std::function<bool(const RunMessage&)>& message);

}  // namespace lc
