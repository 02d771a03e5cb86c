// SPDX-License-Identifier: GPL-3.0-or-later
// One emulated bus device: its FAB number, activation, mode, parameters,
// memories of types 0 to 4, bus time-out, lock and last-changed code, and
// how it answers each service.
#pragma once

#include "tools/devsim/request.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lc::devsim {

// Parameter type codes of the emulated devices.
enum ParameterType : std::uint16_t {
    kTypeByte = 1,
    kTypeWord = 2,
    kTypeText = 3,
    kTypeLong = 4,
    kTypeBytes = 5,
};

struct Parameter {
    std::uint16_t type = kTypeBytes;
    std::vector<std::uint8_t> value;
    std::array<std::uint8_t, 4> description{};
    bool writable = true;
};

constexpr std::uint8_t kStatusOk = 0x00;
constexpr std::uint8_t kStatusBusy = 0x20;
constexpr std::uint8_t kStatusRefused = 0x40;

struct ServiceReply {
    std::uint8_t status = kStatusOk;
    std::vector<std::uint8_t> data;
};

class BusDevice {
public:
    static constexpr std::size_t kMemoryTypes = 5;
    static constexpr std::size_t kDefaultMemorySize = 4096;
    static constexpr std::uint16_t kParameterSpace = 512;  // numbers 0 to 511

    // A plain device with a small standard parameter set and zeroed memories.
    explicit BusDevice(std::uint32_t fab, const std::string& name = "Sensor");

    // The device's answer to a service addressed to it.
    ServiceReply handle(const Request& request, std::uint32_t nowMs);

    void setText(std::uint16_t number, const std::string& text, bool writable = true);
    void setParameter(std::uint16_t number, Parameter parameter) { parameters[number] = std::move(parameter); }

    std::uint32_t fab;
    bool activated = false;
    std::uint8_t mode = 0;
    std::uint16_t timeOut = 0;  // ms; 0 until the PC sets one
    std::uint8_t lock = 0;
    std::uint32_t lastChanged = 0xFFFFFFFF;
    std::uint32_t lastAddressedMs = 0;
    std::map<std::uint16_t, Parameter> parameters;
    std::array<std::vector<std::uint8_t>, kMemoryTypes> memory;
    std::array<std::uint8_t, kMemoryTypes> memoryLength{};
    std::uint32_t releases = 0;  // how often the PC released the device

private:
    ServiceReply readService(const Request& r);
    ServiceReply writeService(const Request& r);
    ServiceReply memoryService(const Request& r, std::size_t type);
    const Parameter* currentParameter() const;

    std::optional<std::uint16_t> current_;  // parameter the parameter services work on
    std::uint16_t searchCursor_ = 0xFFFF;   // last number given by the search, 0xFFFF before the first
};

}  // namespace lc::devsim
