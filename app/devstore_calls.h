// SPDX-License-Identifier: GPL-3.0-or-later
// The device import bound to libDevstore.so: its plain exports as the calls
// of the import, the host callbacks of a program without a Qt application,
// and the choice of the port a user names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/device_import.h"
#include "devstore/devstore_objects.h"

namespace lc {

// SerialPort, OpenDRVBus, CloseDRVBus, Open, Read and Close of Devstore.
DevstoreCalls devstorePlainCalls();

// Routes Devstore's progress of whole-file reads and its messages to the
// callbacks (either may be null). A progress callback that returns non-zero
// cancels the read as the dialog's Cancel button does. False when the
// library refuses to work (another process holds it).
bool setDevstoreHostCallbacks(devstore::DevstoreProgressCallback progress, devstore::DevstoreMessageCallback message,
                              void* context);

// The port a user names: nothing (the automatic search), a port number 1..4
// of the bus settings, or a serial device path. A path no port number
// stands for is served from a configuration folder of this process's own
// with port 1 mapped to it; the folder is removed and the previous
// configuration folder restored when the choice ends.
class DevstorePortChoice {
public:
    // Empty when `port` is none of these, or a private folder cannot be made.
    static std::optional<DevstorePortChoice> choose(const std::string& port, std::string* error);

    DevstorePortChoice(DevstorePortChoice&& other) noexcept;
    DevstorePortChoice& operator=(DevstorePortChoice&&) = delete;
    ~DevstorePortChoice();

    uint8_t number() const { return number_; }

private:
    explicit DevstorePortChoice(uint8_t number) : number_(number) {}

    uint8_t number_ = kSearchDevicePorts;
    std::filesystem::path privateConfig_;
    std::optional<std::string> previousConfig_;  // LEAKCORR_CONFIG_DIR before, when it was set
};

}  // namespace lc
