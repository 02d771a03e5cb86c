// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the window program: leakcorr [FILE.cor], --help,
// --version. Qt's own options (-platform, -style, ...) are taken by Qt before.
#pragma once

#include <string>
#include <vector>

namespace lc {

struct ProgramOptions {
    enum class Action { kRun, kHelp, kVersion, kUsageError };
    Action action = Action::kRun;
    std::string file;   // the measurement to open, empty for none
    std::string error;  // for kUsageError
};

ProgramOptions parseProgramOptions(const std::vector<std::string>& args);  // without the program name

// `args` without Qt's own options (-platform NAME, --style=NAME, -reverse,
// ...), so that the command line can be checked before Qt starts: a wrong
// option then gets its message without a display.
std::vector<std::string> withoutQtOptions(const std::vector<std::string>& args);

std::string programHelpText();
std::string programVersionText(const char* version);

}  // namespace lc
