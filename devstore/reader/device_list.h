// SPDX-License-Identifier: GPL-3.0-or-later
// The devices found on the bus, in the order DRV_BUS reports them.
#pragma once

#include <array>
#include <cstdint>

namespace lc::devstore {

struct DeviceList {
    static constexpr std::uint8_t kMaxDevices = 50;
    static constexpr std::uint8_t kUnknown = 0xFF;

    std::uint8_t count = kUnknown;  // 0xFF: not yet determined
    std::array<std::uint32_t, kMaxDevices> fab{};

    // The number of valid entries: 0 while the count is not determined or out of range.
    std::uint8_t valid() const { return count <= kMaxDevices ? count : 0; }
    void removeAt(std::uint8_t index);
};

}  // namespace lc::devstore
