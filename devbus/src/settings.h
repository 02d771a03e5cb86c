// SPDX-License-Identifier: GPL-3.0-or-later
// What the library keeps in the configuration folder: the mapping of port
// numbers to device paths (drv_bus.ini) and the record of the open port's
// handle (registry.ini, in place of the system registry).
#pragma once

#include <cstdint>
#include <string>

namespace lc::bus {

// The device path of port 1 to 4: key COMn of section [Ports] in drv_bus.ini,
// else a USB serial adapter or /dev/ttyS0 to /dev/ttyS3 (platform/serial_port_map.h).
std::string portPath(std::uint8_t port);

// The record of the open port's handle under Software\Dravind\BusSystem,
// value HANDLE. Beside it the process id and the identity of the opened
// device, so that only this process's own port descriptor is ever closed
// through the record.
struct HandleRecord {
    int handle = 0;
    long pid = 0;
    std::string device;  // "<st_dev>:<st_ino>" of the open descriptor
};

constexpr const char* kHandleKeyPath = "Software\\Dravind\\BusSystem";

bool writeHandleRecord(int fd);
bool deleteHandleRecord();
// False when the key or the value is missing or the handle is 0.
bool readHandleRecord(HandleRecord* record);
// The identity of an open descriptor as recorded; empty when it is not open.
std::string deviceIdentity(int fd);

}  // namespace lc::bus
