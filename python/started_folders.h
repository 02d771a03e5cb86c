// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up of each program folder, made once per process: every call
// of the module takes a copy of it instead of reading and writing the
// folder's start files again (which costs more than evaluating a pair).
#pragma once

#include <string>

#include "app/program_state.h"

namespace lc::python {

// The state the start-up leaves in the program folder `dir` (empty: the
// per-user data folder) after its start files were written, or nullptr
// when the folder cannot be used (a run then starts on its own and says
// why). Thread-safe; the state lives as long as the module.
const ProgramState* startedFolder(const std::string& dir);

}  // namespace lc::python
