// SPDX-License-Identifier: GPL-3.0-or-later
// Registration of the object classes: the class entries that a registry of
// classes would hold, written to and removed from the registration file
// (classes.ini in the configuration folder, one section per key path).
#pragma once

#include <filesystem>

namespace lc::devstore {

inline constexpr const char* kRegistrationFile = "classes.ini";

// Writes both classes' ProgID, version-independent ProgID and CLSID entries
// with `serverPath` as their in-process server, and the type library entry.
bool registerServer(const std::filesystem::path& registrationFile, const std::filesystem::path& serverPath);
// Removes what registerServer wrote; other entries of the file stay.
bool unregisterServer(const std::filesystem::path& registrationFile);

}  // namespace lc::devstore
