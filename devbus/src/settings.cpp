// SPDX-License-Identifier: GPL-3.0-or-later
#include "devbus/src/settings.h"

#include "platform/config_dir.h"
#include "platform/ini_file.h"
#include "platform/serial_port_map.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace lc::bus {
namespace {

// Stores which descriptor is the open port as three values under one key of registry.ini, and
// turns the file behind a descriptor into text that can be compared later. Writing and deleting
// load the file, change it in memory and save it; reading only loads it. Nothing is cached between
// calls.
std::filesystem::path registryFile() { return configDir() / "registry.ini"; }

// Takes a number only if strtol consumes the whole text: "12" gives 12, but "12x" and "" give 0.
long toLong(const std::string& text) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    return (end && *end == '\0' && !text.empty()) ? value : 0;
}

}  // namespace

std::string portPath(std::uint8_t port) { return portDevicePath(port); }

std::string deviceIdentity(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return {};
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

bool writeHandleRecord(int fd) {
    std::filesystem::path dir;
    if (!ensureConfigDir(&dir)) return false;
    IniFile ini;
    ini.load(registryFile());
    ini.setValue(kHandleKeyPath, "HANDLE", std::to_string(fd));
    ini.setValue(kHandleKeyPath, "PID", std::to_string(::getpid()));
    ini.setValue(kHandleKeyPath, "DEVICE", deviceIdentity(fd));
    return ini.save(registryFile());
}

bool deleteHandleRecord() {
    IniFile ini;
    if (!ini.load(registryFile())) return true;
    bool had = ini.remove(kHandleKeyPath, "HANDLE");
    // remove() stands left of || so that it runs even when an earlier value was found.
    had = ini.remove(kHandleKeyPath, "PID") || had;
    had = ini.remove(kHandleKeyPath, "DEVICE") || had;
    return !had || ini.save(registryFile());
}

bool readHandleRecord(HandleRecord* record) {
    IniFile ini;
    if (!ini.load(registryFile())) return false;
    auto handle = ini.value(kHandleKeyPath, "HANDLE");
    if (!handle) return false;
    long value = toLong(*handle);
    // A recorded "-1" or "abc" becomes 0, which makes the read report false; descriptor 0 itself
    // counts as none.
    record->handle = (value > 0 && value <= INT_MAX) ? static_cast<int>(value) : 0;
    record->pid = toLong(ini.value(kHandleKeyPath, "PID", ""));
    record->device = ini.value(kHandleKeyPath, "DEVICE", "");
    return record->handle != 0;
}

}  // namespace lc::bus
