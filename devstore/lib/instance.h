// The one library instance of the process, made when the library is loaded
// and ended when it is unloaded.
#pragma once

#include <filesystem>

#include "devstore/core/library.h"

namespace lc::devstore {

// The instance, or nullptr when another process holds Devstore (the load
// was refused) or the library is being unloaded. Services a due bus timer.
Library* activeLibrary();
// The library file's own path.
std::filesystem::path libraryPath();

}  // namespace lc::devstore
