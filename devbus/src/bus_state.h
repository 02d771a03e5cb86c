// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the library keeps for the life of the process: one port, one
// device table, one error text, one debug log. Callers use the library from
// one thread at a time.
#pragma once

#include "devbus/src/timing.h"
#include "devbus/src/debug_log.h"
#include "devbus/src/error_text.h"
#include "platform/serial_port.h"

#include <array>
#include <cstdint>
#include <functional>

namespace lc::bus {

constexpr std::size_t kMaxDevices = 50;

struct DeviceTable {
    std::array<std::uint32_t, kMaxDevices> fab{};
    std::uint8_t count = 0;

    bool contains(std::uint32_t number) const {
        for (std::uint8_t i = 0; i < count; ++i)
            if (fab[i] == number) return true;
        return false;
    }
    bool full() const { return count >= kMaxDevices; }
    void append(std::uint32_t number) {
        if (!full()) fab[count++] = number;
    }
};

struct BusState {
    std::uint8_t portNumber = 1;
    std::uint32_t baudRate = 57600;
    SerialPort port;
    std::uint8_t echoFlag = 0;  // 0: the line echoes every request; 0xFF: no echo
    ErrorText errorText;
    DebugLog debugLog;
    bool nestedCall = false;  // suppresses the entry lines of nested operations
    DeviceTable devices;
    std::uint16_t globalTimeOut = 0;
    // The clock the reply windows of the frame exchange are measured on, in
    // ms (only differences count); requestWritten is true for the reading
    // right after a request went out. The monotonic clock; a test that
    // serves the emulated line in its own process puts the line's time in
    // its place, so that a loaded machine cannot make a reply late.
    std::function<std::uint32_t(bool requestWritten)> exchangeClock = [](bool) { return tickMs(); };
};

BusState& state();

// Writes a function's entry line to the debug log unless a nested call runs.
void logEntry(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Pointers in the debug log, as hexadecimal digits (at least 8).
unsigned long long pointerValue(const void* p);

// Sets the nested-call flag for the life of the guard.
class NestedCall {
public:
    NestedCall() { state().nestedCall = true; }
    ~NestedCall() { state().nestedCall = false; }
    NestedCall(const NestedCall&) = delete;
    NestedCall& operator=(const NestedCall&) = delete;
};

}  // namespace lc::bus
