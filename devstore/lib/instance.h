// SPDX-License-Identifier: GPL-3.0-or-later
// The one library instance of the process, made at the first call into the
// library and ended when the library is unloaded.
#pragma once

#include <filesystem>

#include "devstore/core/library.h"

namespace lc::devstore {

// The instance, or nullptr when another process holds Devstore (the load
// was refused: the message was shown once, and every call fails). Services a
// due bus timer.
Library* activeLibrary();
// The library file's own path.
std::filesystem::path libraryPath();

}  // namespace lc::devstore
