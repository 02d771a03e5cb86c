// SPDX-License-Identifier: GPL-3.0-or-later
#include "devstore/core/settings.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/ini_file.h"

namespace lc::devstore {

namespace {

// Finds and reads the ini file, and chooses the folder for files the library writes. The library's
// folder comes first in both cases, with the configuration folder as the fallback.
constexpr const char* kSettingsName = "Devstore.Ini";

// The C library's conversion: leading digits, 0 when there are none.
long toInteger(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

}  // namespace

Settings loadSettings(const std::filesystem::path& libraryDir, const std::filesystem::path& configDir) {
    Settings settings;
    IniFile ini;
    for (const auto& dir : {libraryDir, configDir}) {
        // An empty folder joined with the name would be a relative path, looked up in the current
        // directory.
        if (dir.empty()) continue;
        const auto path = dir / kSettingsName;
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec) && ini.load(path)) {
            settings.settingsFile = path;
            break;
        }
    }
    // The 3000 stands in only for a missing entry; an entry without leading digits gives 0.
    settings.timeOutMs = static_cast<std::uint16_t>(toInteger(ini.value("GENERAL", "TIMEOUT-TIME", "3000")));
    settings.debugMode = toInteger(ini.value("GENERAL", "DEBUG-MODE", "0")) != 0;
    return settings;
}

std::filesystem::path writablePlace(const std::filesystem::path& preferred, const std::filesystem::path& configDir,
                                    const std::string& name) {
    // A missing folder fails this test too, so configDir is used then.
    if (!preferred.empty() && ::access(preferred.c_str(), W_OK) == 0) return preferred / name;
    return configDir / name;
}

}  // namespace lc::devstore
