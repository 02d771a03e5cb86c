// The link to the A/D board: the vendor library while loaded, its entry
// points, the transfer block and the limits and status of the background
// scan. Part of the program state.
#pragma once

#include <cstdint>
#include <vector>

#include "acq/cb_api.h"
#include "acq/simulation_random.h"
#include "platform/dynamic_library.h"

namespace lc {

struct BoardLink {
    DynamicLibrary hLibPCMDAS;    // the vendor library, while loaded
    CbEntryPoints cb;             // pcbAInScan, pcbGetStatus, ... bound by name
    SimulationRandom simRandom;   // random source of the simulated blocks
    std::vector<uint16_t> ADValues;  // A/D transfer block
    float fMaxSamp = 0, fMaxClk = 0;  // sampling limits of the detected board
    int16_t icurstatus = 0;           // status of the background scan
    int32_t lcurcount = 0, lcurindex = 0;
};

}  // namespace lc
