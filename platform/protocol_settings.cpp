// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/protocol_settings.h"

#include "platform/config_dir.h"
#include "platform/ini_file.h"

namespace lc {

// Reads the settings file anew on each call; when loading fails the content is empty, so the
// fallback "" is returned.
std::string operatingCompany() {
    IniFile ini;
    ini.load(configDir() / "leakcorr.ini");
    return ini.value("Protocol", "Company", "");
}

}  // namespace lc
