// SPDX-License-Identifier: GPL-3.0-or-later
// The handheld correlator on the bus: a device named "Vantor" whose memory
// description (parameter 137) and directory address (parameter 480) lead to
// a flash memory holding the file system.
#pragma once

#include "tools/devsim/bus_device.h"
#include "tools/devsim/flash_image.h"

#include <vector>

namespace lc::devsim {

struct HandheldSettings {
    std::uint32_t fab = 1000001;
    std::string name = "Vantor";
    std::uint16_t segmentSize = 132;
    std::uint8_t flashType = 2;
    std::uint32_t directoryAddress = kDefaultDirectoryAddress;
    FlashFaults faults;
};

constexpr std::uint16_t kNameParameter = 22;
constexpr std::uint16_t kMemoryDescriptionParameter = 137;
constexpr std::uint16_t kDirectoryParameter = 480;

BusDevice makeHandheld(const HandheldSettings& settings, const std::vector<FlashFile>& files);

}  // namespace lc::devsim
