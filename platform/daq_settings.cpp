#include "platform/daq_settings.h"

#include <system_error>

#include "platform/config_dir.h"
#include "platform/ini_file.h"
#include "platform/regular_file.h"

namespace lc {
namespace {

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

}  // namespace lc
