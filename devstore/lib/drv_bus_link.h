// SPDX-License-Identifier: GPL-3.0-or-later
// The flash bus bound to libDRV_BUS.so.
#pragma once

#include "devstore/reader/flash_bus.h"

namespace lc::devstore {

// Passes each FlashBus call straight on to the global DRV_BUS function of the same name, with the
// arguments and the result unchanged. It keeps no state and adds no retries or checks; those are
// left to callers such as FlashReader. Code written against FlashBus can therefore run on the real
// bus or on another implementation without a change.
class DrvBusLink final : public FlashBus {
public:
    // The leading :: is required in these forwarders: inside the class the plain name finds the
    // member first, so without it the method would call itself without end.
    std::uint8_t SetDebugMode(std::uint8_t mode) override { return ::SetDebugMode(mode); }
    std::uint8_t SetTimeOutTime(std::uint32_t fab, std::uint16_t ms) override { return ::SetTimeOutTime(fab, ms); }
    std::uint8_t StartCommunication(std::uint16_t ms) override { return ::StartCommunication(ms); }
    std::uint8_t StopCommunication() override { return ::StopCommunication(); }
    std::uint8_t SetLockService(std::uint32_t fab, std::uint8_t value) override { return ::SetLockService(fab, value); }
    std::uint8_t GetAvailableCommPorts() override { return ::GetAvailableCommPorts(); }
    std::int32_t GetExtendedErrorInformation(char* text) override { return ::GetExtendedErrorInformation(text); }
    std::uint8_t SetCommPort(std::uint8_t port) override { return ::SetCommPort(port); }
    std::uint8_t GetParameter(std::uint32_t fab, std::uint16_t number, BusDataObject* data) override {
        return ::GetParameter(fab, number, data);
    }
    std::uint8_t EnforceInterfaceRelease() override { return ::EnforceInterfaceRelease(); }
    std::uint8_t GetDeviceMode(std::uint32_t fab) override { return ::GetDeviceMode(fab); }
    std::uint8_t SearchForNewDevices(std::uint32_t* devices, std::uint8_t count, std::uint8_t maxNew) override {
        return ::SearchForNewDevices(devices, count, maxNew);
    }
    std::uint8_t ActivateCommand(std::uint32_t fab) override { return ::ActivateCommand(fab); }
    std::uint8_t GetMemory(std::uint32_t fab, std::uint8_t type, std::uint32_t address,
                           BusMemoryObject* memory) override {
        return ::GetMemory(fab, type, address, memory);
    }
    std::uint8_t GetConnectedDevices(std::uint32_t* devices) override { return ::GetConnectedDevices(devices); }
};

}  // namespace lc::devstore
