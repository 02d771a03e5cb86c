// SPDX-License-Identifier: GPL-3.0-or-later
// Where the A/D board's configuration file cb.cfg and the vendor library are
// found. The computer's settings name the DAQ folder in the configuration
// folder's leakcorr.ini:
//
//   [DAQ]
//   Folder=/path/to/daq        (default: <configuration folder>/mcc; a relative
//                              folder lies inside the configuration folder)
//   Library=libcbw.so          (default; a bare name or an absolute path)
//   Input=board                (board: the A/D board; soundcard: a sound card)
//   SoundCard=default          (the ALSA name of the sound card's PCM)
//   SoundCardRate=0            (Hz the card captures at; 0: chosen for each set-up)
//
// The configuration folder is $LEAKCORR_CONFIG_DIR, else
// $XDG_CONFIG_HOME/leakcorr, else ~/.config/leakcorr.
#pragma once

#include <filesystem>
#include <string>

namespace lc {

inline constexpr const char* kBoardConfigName = "cb.cfg";
inline constexpr const char* kDefaultBoardLibrary = "libcbw.so";

inline constexpr const char* kDefaultSoundCard = "default";
inline constexpr unsigned long kMaxSoundCardRate = 768000;  // Hz; a higher SoundCardRate counts as 0

struct DaqSettings {
    std::filesystem::path folder;               // the DAQ folder
    std::string library;                        // file name or absolute path of the vendor library
    bool soundCardInput = false;                // the sound card stands in for the board
    std::string soundCard = kDefaultSoundCard;  // ALSA PCM name
    unsigned soundCardRate = 0;                 // fixed capture rate in Hz; 0: chosen by the set-up
};

// The DAQ settings from leakcorr.ini, with the defaults for what it leaves out.
DaqSettings readDaqSettings();

// Keeps the input choice and the sound card's name in leakcorr.ini, the
// file's other settings unchanged; false with `error` when it cannot be written.
bool writeInputChoice(bool soundCardInput, const std::string& soundCard, unsigned cardRate,
                      std::string* error = nullptr);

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
