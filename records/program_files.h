// SPDX-License-Identifier: GPL-3.0-or-later
// The program folder and what the program's own files hold: the measurement
// file in memory, the language file in use, the sound-velocity tables, the
// colour table and the PDF viewer command. Part of the program state.
#pragma once

#include <cstdint>
#include <string>

namespace lc {

struct ProgramFiles {
    std::string FileName;          // measurement file in memory; empty for a new run
    std::string verzeichnis;       // program folder: all program files live there
    std::string startverzeichnis;  // the working directory at start-up, unchanged
    std::string SprachName;        // help document of the language chosen last

    std::string namvschall[10];  // column and material names of the velocity table
    int32_t ivmat[9][21]{};      // built-in sound-velocity table
    int32_t ivmatind[9][21]{};   // current sound-velocity table
    int32_t idn[19]{};           // nominal diameters
    uint32_t colors[3][16]{};    // colour table
    std::string cadobe;          // PDF viewer command
};

}  // namespace lc
