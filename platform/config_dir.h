// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user folders: the configuration folder for settings that belong to
// the computer rather than to a measurement (port mapping, the handle record,
// ...), and the data folder the programs work in by default.
#pragma once

#include <filesystem>

namespace lc {

// $LEAKCORR_CONFIG_DIR when set and not empty, else $XDG_CONFIG_HOME/leakcorr,
// else ~/.config/leakcorr. An XDG variable that is not an absolute path is
// ignored. The folder is not created.
std::filesystem::path configDir();

// configDir(), created (with its parents) when missing. Returns false when it
// cannot be created.
bool ensureConfigDir(std::filesystem::path* dir);

// $XDG_DATA_HOME/leakcorr, else ~/.local/share/leakcorr: the program folder
// with the measurements, parameter sets and tables. The folder is not created.
std::filesystem::path dataDir();

}  // namespace lc
