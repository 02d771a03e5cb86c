// The per-user configuration folder: settings that belong to the computer
// rather than to a measurement (port mapping, the handle record, ...).
#pragma once

#include <filesystem>

namespace lc {

// $LEAKCORR_CONFIG_DIR when set and not empty, else $XDG_CONFIG_HOME/leakcorr,
// else ~/.config/leakcorr. The folder is not created.
std::filesystem::path configDir();

// configDir(), created (with its parents) when missing. Returns false when it
// cannot be created.
bool ensureConfigDir(std::filesystem::path* dir);

}  // namespace lc
