// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement assistant's Start and End: the assistant dialog on paS,
// the request for the assistant's measurement (the display timer starts it),
// and the return to normal operation with the save question.
#pragma once

#include "app/program_state.h"
#include "app/workflow_hooks.h"

namespace lc {

// Assistant Start (163), when offered: OK asks for the assistant's
// measurement; Cancel changes no parameter.
void assiStart(ProgramState& st, const WorkflowHooks& hooks);

// Assistant End (164), when offered: all menus back, Continue not possible,
// an unsaved measurement offered for saving first.
void assiEnd(ProgramState& st, const WorkflowHooks& hooks);

}  // namespace lc
