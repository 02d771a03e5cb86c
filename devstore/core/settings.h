// SPDX-License-Identifier: GPL-3.0-or-later
// The library's settings (Devstore.Ini, section GENERAL) and the places of
// its files: beside the library when that folder allows it, else in the
// per-user configuration folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace lc::devstore {

struct Settings {
    std::uint16_t timeOutMs = 3000;      // TIMEOUT-TIME
    bool debugMode = false;              // DEBUG-MODE
    std::filesystem::path settingsFile;  // the file read, empty when none was found
};

// Reads Devstore.Ini from libraryDir, else from configDir; defaults when neither exists.
Settings loadSettings(const std::filesystem::path& libraryDir, const std::filesystem::path& configDir);

// `preferred`/name when that folder is writable, else configDir/name.
std::filesystem::path writablePlace(const std::filesystem::path& preferred, const std::filesystem::path& configDir,
                                    const std::string& name);

}  // namespace lc::devstore
