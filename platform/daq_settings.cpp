// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/daq_settings.h"

#include <cstdlib>
#include <system_error>

#include "platform/config_dir.h"
#include "platform/ini_file.h"
#include "platform/regular_file.h"

namespace lc {
namespace {

constexpr const char* kSection = "DAQ";
constexpr const char* kSoundCardInput = "soundcard";
// Above this no sound card captures; a larger number is a typing error.

unsigned rateSetting(const std::string& text) {
    char* end = nullptr;
    const unsigned long rate = std::strtoul(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || rate > kMaxSoundCardRate) return 0;
    return unsigned(rate);
}

}  // namespace

DaqSettings readDaqSettings() {
    const std::filesystem::path config = configDir();
    IniFile ini;
    ini.load(config / "leakcorr.ini");
    DaqSettings settings;
    const std::string folder = ini.value("DAQ", "Folder", "");
    // A relative folder is taken inside the configuration folder, never the working directory.
    settings.folder = folder.empty() ? config / "mcc" : config / std::filesystem::path(folder);
    settings.library = ini.value("DAQ", "Library", kDefaultBoardLibrary);
    if (settings.library.empty()) settings.library = kDefaultBoardLibrary;
    settings.soundCardInput = ini.value(kSection, "Input", "board") == kSoundCardInput;
    settings.soundCard = ini.value(kSection, "SoundCard", kDefaultSoundCard);
    if (settings.soundCard.empty()) settings.soundCard = kDefaultSoundCard;
    settings.soundCardRate = rateSetting(ini.value(kSection, "SoundCardRate", "0"));
    return settings;
}

BoardConfigurationPlace locateBoardConfiguration(const std::filesystem::path& programFolder) {
    const DaqSettings settings = readDaqSettings();
    const std::filesystem::path library(settings.library);
    BoardConfigurationPlace place;
    if (const auto cfg = settings.folder / kBoardConfigName; regularFileReadable(cfg)) {
        place.found = true;
        place.configFile = cfg;
        place.libraryPath = library.is_absolute() ? library.string() : (settings.folder / library).string();
        // A bare name not in the board folder is looked for as the loader
        // looks for libraries, the program's plug-in folder first.
        if (!library.has_parent_path() && !std::filesystem::exists(place.libraryPath))
            place.libraryPath = library.string();
        return place;
    }
    if (const auto cfg = programFolder / kBoardConfigName; regularFileReadable(cfg)) {
        place.found = true;
        place.configFile = cfg;
        // A relative name with a folder part would resolve against the working
        // directory; only its file name goes to the system search.
        place.libraryPath = library.is_absolute() ? library.string() : library.filename().string();
    }
    return place;
}


bool writeInputChoice(bool soundCardInput, const std::string& soundCard, unsigned cardRate, std::string* error) {
    std::filesystem::path config;
    if (!ensureConfigDir(&config)) {
        if (error) *error = "cannot create the configuration folder " + configDir().string();
        return false;
    }
    IniFile ini;
    const std::filesystem::path file = config / "leakcorr.ini";
    std::error_code ec;
    // A settings file that cannot be read is not replaced: its other settings would be lost.
    if (!ini.load(file, error) && std::filesystem::exists(file, ec)) return false;
    ini.setValue(kSection, "Input", soundCardInput ? kSoundCardInput : "board");
    ini.setValue(kSection, "SoundCard", soundCard.empty() ? kDefaultSoundCard : soundCard);
    ini.setValue(kSection, "SoundCardRate", std::to_string(cardRate));
    return ini.save(file, error);
}

}  // namespace lc
