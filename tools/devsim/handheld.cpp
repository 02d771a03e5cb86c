// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/devsim/handheld.h"

namespace lc::devsim {

// Makes a bus device whose two read-only parameters tell a reader where the file system lies, and
// puts the image built from the files into the memory of the announced type.
BusDevice makeHandheld(const HandheldSettings& s, const std::vector<FlashFile>& files) {
    BusDevice device(s.fab, s.name);
    // Segment size (uint16), a byte without meaning, the memory type.
    device.setParameter(kMemoryDescriptionParameter,
                        {kTypeBytes,
                         {std::uint8_t(s.segmentSize), std::uint8_t(s.segmentSize >> 8), 0, s.flashType},
                         {0x00, 0, 0, 0},
                         false});
    // Stored low byte first: 0x3C960 becomes 60 C9 03 00.
    const std::uint32_t a = s.directoryAddress;
    device.setParameter(kDirectoryParameter,
                        {kTypeLong,
                         {std::uint8_t(a), std::uint8_t(a >> 8), std::uint8_t(a >> 16), std::uint8_t(a >> 24)},
                         {0x00, 0, 0, 0},
                         false});
    // A type beyond the device's memories is still announced in the parameter, but no image is
    // built for it.
    if (s.flashType < BusDevice::kMemoryTypes)
        device.memory[s.flashType] = buildFlashImage(files, s.directoryAddress, s.faults);
    return device;
}

}  // namespace lc::devsim
