// SPDX-License-Identifier: GPL-3.0-or-later
// Which serial device each of the bus's ports 1..4 is. Key COMn of section
// [Ports] in drv_bus.ini names it; a port without a key takes the next USB
// serial adapter present (/dev/ttyUSB*, then /dev/ttyACM*, in number order),
// and when there is none left its built-in serial port /dev/ttyS0 ..
// /dev/ttyS3. A machine without adapters keeps the ports it always had; a
// laptop whose only serial line is an adapter finds it on port 1.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lc {

class IniFile;

inline constexpr const char* kPortSettingsFile = "drv_bus.ini";

// The USB serial adapters in `devices` (normally /dev), /dev/ttyUSB* first,
// each kind in number order (ttyUSB2 before ttyUSB10).
std::vector<std::string> usbSerialAdapters(const std::filesystem::path& devices = "/dev");

// The device of `port` (1..4) under `settings` with `adapters` present.
std::string portDevicePath(const IniFile& settings, std::uint8_t port, const std::vector<std::string>& adapters);

// The same from drv_bus.ini of the configuration folder and the adapters in /dev.
std::string portDevicePath(std::uint8_t port);

}  // namespace lc
