// SPDX-License-Identifier: GPL-3.0-or-later
// Starting an outside program (the PDF viewer) as a process of its own,
// without a shell: every argument reaches the program as it stands.
#pragma once

#include <string>
#include <vector>

namespace lc::gui {

// Starts `program` with `arguments`, detached from this process. False when
// it could not be started.
bool startProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace lc::gui
