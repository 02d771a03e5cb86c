// SPDX-License-Identifier: GPL-3.0-or-later
// The sound-velocity measurement on a noise source of known position Lk: the
// guided dialogue that switches the mode on (the Lk field appears), or off.
// The velocity itself is offered at the end of a run and after a click on
// the correlation curve (app/run_sound_velocity.h).
#pragma once

#include "app/program_state.h"
#include "app/workflow_hooks.h"

namespace lc {

// The command (160). With more than one section only the operating error
// is shown; every Cancel leaves the standard measurement checked.
void vSchallMess(ProgramState& st, const WorkflowHooks& hooks);

}  // namespace lc
