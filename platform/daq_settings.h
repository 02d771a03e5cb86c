// Where the A/D board's configuration file cb.cfg and the vendor library are
// found. The computer's settings name the DAQ folder in the configuration
// folder's leakcorr.ini:
//
//   [DAQ]
//   Folder=/path/to/daq        (default: <configuration folder>/mcc; a relative
//                              folder lies inside the configuration folder)
//   Library=libcbw.so          (default; a bare name or an absolute path)
//
// The configuration folder is $LEAKCORR_CONFIG_DIR, else
// $XDG_CONFIG_HOME/leakcorr, else ~/.config/leakcorr.
#pragma once

#include <filesystem>
#include <string>

namespace lc {

inline constexpr const char* kBoardConfigName = "cb.cfg";
inline constexpr const char* kDefaultBoardLibrary = "libcbw.so";

struct DaqSettings {
    std::filesystem::path folder;  // the DAQ folder
    std::string library;           // file name or absolute path of the vendor library
};

// The DAQ settings from leakcorr.ini, with the defaults for what it leaves out.
DaqSettings readDaqSettings();

struct BoardConfigurationPlace {
    bool found = false;
    std::filesystem::path configFile;  // the cb.cfg that opened
    std::string libraryPath;           // what to load: a path, or a bare name for the system search
};

// Looks for cb.cfg in the DAQ folder and then in the program folder. From the
// DAQ folder the library is taken from that folder; from the program folder
// only an absolute library path or the system's library search path are used,
// so no code is ever loaded from the program's data folder.
BoardConfigurationPlace locateBoardConfiguration(const std::filesystem::path& programFolder);

}  // namespace lc
