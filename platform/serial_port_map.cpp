// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_port_map.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/config_dir.h"
#include "platform/ini_file.h"

namespace lc {
namespace {

// Picks the serial device for a port from three sources in order: the settings key, a free USB
// adapter, the built-in port. The one-argument portDevicePath loads the settings, has
// usbSerialAdapters scan the device folder and passes both to the three-argument form, which makes
// the choice without touching the disk. Nothing is kept between calls, so every call of the short
// form reads settings and adapters afresh.
std::string key(std::uint8_t port) { return "COM" + std::to_string(port); }

// The number after `prefix` in `name`, or -1 when the rest is no number.
long numberAfter(const std::string& name, const std::string& prefix) {
    // At least one and at most six characters may follow the prefix, so the value stays at or
    // below 999999 and strtol cannot overflow.
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() || name.size() > prefix.size() + 6) return -1;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    return std::strtol(name.c_str() + prefix.size(), nullptr, 10);
}

}  // namespace

std::vector<std::string> usbSerialAdapters(const std::filesystem::path& devices) {
    std::vector<std::string> adapters;
    for (const char* prefix : {"ttyUSB", "ttyACM"}) {
        std::vector<std::pair<long, std::string>> found;
        // With the error code a folder that cannot be opened yields an empty iteration instead of
        // an exception.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(devices, ec)) {
            const std::string name = entry.path().filename().string();
            if (const long n = numberAfter(name, prefix); n >= 0) found.emplace_back(n, entry.path().string());
        }
        // Sorting compares the number first, so 2 comes before 10, which a sort by path would
        // reverse.
        std::sort(found.begin(), found.end());
        for (auto& [n, path] : found) adapters.push_back(std::move(path));
    }
    return adapters;
}

std::string portDevicePath(const IniFile& settings, std::uint8_t port, const std::vector<std::string>& adapters) {
    if (auto mapped = settings.value("Ports", key(port))) return *mapped;
    // Adapters another port names already are not handed out again.
    std::vector<std::string> free;
    for (const std::string& adapter : adapters) {
        bool named = false;
        // A port without a key gives an empty optional, which equals no adapter.
        for (std::uint8_t n = 1; n <= 4; ++n) named = named || settings.value("Ports", key(n)) == adapter;
        if (!named) free.push_back(adapter);
    }
    std::size_t unmappedBefore = 0;
    // Each lower port without a key uses up one free adapter. With ttyUSB0 and ttyUSB1 present and
    // COM1 set to /dev/ttyUSB0, port 2 counts 0 and gets ttyUSB1; port 3 counts 1, finds no second
    // free adapter and falls back to /dev/ttyS2.
    for (std::uint8_t n = 1; n < port; ++n) unmappedBefore += settings.value("Ports", key(n)) ? 0 : 1;
    if (unmappedBefore < free.size()) return free[unmappedBefore];
    return "/dev/ttyS" + std::to_string(port - 1);
}

std::string portDevicePath(std::uint8_t port) {
    IniFile settings;
    settings.load(configDir() / kPortSettingsFile);
    return portDevicePath(settings, port, usbSerialAdapters());
}

}  // namespace lc
