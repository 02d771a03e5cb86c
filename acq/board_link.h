// SPDX-License-Identifier: GPL-3.0-or-later
// The link to the A/D board: the vendor library while loaded, its entry
// points, the transfer block and the limits and status of the background
// scan; or the sound card that stands in for the board. Part of the program state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "acq/cb_api.h"
#include "acq/sound_card_failure.h"
#include "acq/simulation_random.h"
#include "platform/dynamic_library.h"

namespace lc {

class SoundCard;

struct BoardLink {
    DynamicLibrary hLibPCMDAS;        // the vendor library, while loaded
    std::string libraryTried;         // the vendor library looked for, when it did not load
    CbEntryPoints cb;                 // pcbAInScan, pcbGetStatus, ... bound by name
    SimulationRandom simRandom;       // random source of the simulated blocks
    std::vector<uint16_t> ADValues;   // A/D transfer block
    float fMaxSamp = 0, fMaxClk = 0;  // sampling limits of the detected board
    int16_t icurstatus = 0;           // status of the background scan
    int32_t lcurcount = 0, lcurindex = 0;
    // The sound card in the board's place (board status ready, no model), and
    // why the last start-up found no usable card.
    std::shared_ptr<SoundCard> soundCard;
    SoundCardFailure soundCardFailure;
};

}  // namespace lc
