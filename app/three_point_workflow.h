// SPDX-License-Identifier: GPL-3.0-or-later
// The three-point measurement: a first measurement over the stretch L1, one
// sensor moved to a third point, a second measurement over ***L; from both
// peaks the result computation gives the leak and the sound velocity.
#pragma once

#include "app/program_state.h"
#include "app/workflow_hooks.h"

namespace lc {

// The command (161) with its questions, dialogs and runs. Gives up with the
// standard measurement checked (phase and step 0) on every Cancel, on a
// dialog of the first measurement that ends otherwise and when the window
// closes during a run; after the second measurement (or a dialog of it that
// ends otherwise) the three-point layout stays.
void dreiPktMess(ProgramState& st, const WorkflowHooks& hooks);

// The standard measurement (159): the workflows end; after a second
// three-point measurement its length ***L becomes the stretch length.
void standardMessung(ProgramState& st, const WorkflowHooks& hooks);

}  // namespace lc
