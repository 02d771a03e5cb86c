// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cbsim/sim_settings.h"

#include <cstdlib>
#include <string>

#include "platform/daq_settings.h"
#include "platform/ini_file.h"

namespace cbsim {
namespace {

// Reads the scenario from cbsim.ini in the folder of the board configuration. readSettings starts
// from the defaults and returns them if the configuration or the file is not found; number() and
// integer() get the current value as fallback, so a missing or unreadable entry leaves it as it
// was. Nothing is reported to the caller.
double number(const lc::IniFile& ini, const char* section, const char* key, double fallback) {
    const auto text = ini.value(section, key);
    if (!text || text->empty()) return fallback;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    // An unmoved end means that no number was found. Text after a number is ignored: "5 Hz" gives
    // 5.
    return end != text->c_str() ? value : fallback;
}

int32_t integer(const lc::IniFile& ini, const char* section, const char* key, int32_t fallback) {
    const double value = number(ini, section, key, fallback);
    // Checked before the cast, which is undefined outside the int32_t range; the negated form
    // catches NaN too. Fractions are cut off, 2.9 to 2.
    if (!(value > -2147483648.0 && value < 2147483647.0)) return fallback;
    return int32_t(value);
}

}  // namespace

Settings readSettings(const std::filesystem::path& programFolder) {
    Settings s;
    const lc::BoardConfigurationPlace place = lc::locateBoardConfiguration(programFolder);
    if (!place.found) return s;
    lc::IniFile ini;
    if (!ini.load(place.configFile.parent_path() / "cbsim.ini")) return s;
    s.delay = number(ini, "Scenario", "Delay", s.delay);
    s.band = number(ini, "Scenario", "Band", s.band);
    for (int c = 0; c < 2; ++c) {
        const std::string n = std::to_string(c + 1);
        s.leak[c] = number(ini, "Scenario", ("Leak" + n).c_str(), s.leak[c]);
        s.noise[c] = number(ini, "Scenario", ("Noise" + n).c_str(), s.noise[c]);
        s.squelchLevel[c] = integer(ini, "Scenario", ("Squelch" + n).c_str(), s.squelchLevel[c]);
    }
    // The seed passes through int32_t, so -1 in the file becomes 4294967295.
    s.seed = uint32_t(integer(ini, "Scenario", "Seed", int32_t(s.seed)));
    s.failScan = integer(ini, "Faults", "FailScan", 0) != 0;
    s.maxRate = integer(ini, "Faults", "MaxRate", 0);
    s.statusError = integer(ini, "Faults", "StatusError", 0) != 0;
    s.hang = integer(ini, "Faults", "Hang", 0) != 0;
    s.busyPolls = integer(ini, "Faults", "BusyPolls", s.busyPolls);
    return s;
}

}  // namespace cbsim
