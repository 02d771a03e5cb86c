// SPDX-License-Identifier: GPL-3.0-or-later
// The fifteen DRV_BUS functions the flash reader and the library call, as an
// interface: the library binds it to libDRV_BUS.so, tests to a fake device.
#pragma once

#include <cstdint>

#include "devbus/drv_bus.h"

namespace lc::devstore {

class FlashBus {
public:
    virtual ~FlashBus() = default;

    virtual std::uint8_t SetDebugMode(std::uint8_t mode) = 0;
    virtual std::uint8_t SetTimeOutTime(std::uint32_t fab, std::uint16_t ms) = 0;
    virtual std::uint8_t StartCommunication(std::uint16_t timeOutMs) = 0;
    virtual std::uint8_t StopCommunication() = 0;
    virtual std::uint8_t SetLockService(std::uint32_t fab, std::uint8_t value) = 0;
    virtual std::uint8_t GetAvailableCommPorts() = 0;
    virtual std::int32_t GetExtendedErrorInformation(char* text) = 0;
    virtual std::uint8_t SetCommPort(std::uint8_t port) = 0;
    virtual std::uint8_t GetParameter(std::uint32_t fab, std::uint16_t number, BusDataObject* data) = 0;
    virtual std::uint8_t EnforceInterfaceRelease() = 0;
    virtual std::uint8_t GetDeviceMode(std::uint32_t fab) = 0;
    virtual std::uint8_t SearchForNewDevices(std::uint32_t* devices, std::uint8_t count, std::uint8_t maxNew) = 0;
    virtual std::uint8_t ActivateCommand(std::uint32_t fab) = 0;
    virtual std::uint8_t GetMemory(std::uint32_t fab, std::uint8_t type, std::uint32_t address,
                                   BusMemoryObject* memory) = 0;
    virtual std::uint8_t GetConnectedDevices(std::uint32_t* devices) = 0;
};

}  // namespace lc::devstore
