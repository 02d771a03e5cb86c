// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for platform/serial_port.cpp and the monotonic clock of
// devbus/src/timing.h in the build of the bus harness.
#include "fuzz/memory_bus_line.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "devbus/src/timing.h"
#include "platform/serial_port.h"

namespace lc {
namespace {

std::uint32_t now = 0;
std::vector<std::uint8_t> waiting;  // what the far end sent and the library has not read
test::BusReplyScript script;

// Any descriptor number the library may record; nothing is opened.
constexpr int kLineDescriptor = 1000;

}  // namespace

namespace fuzz {

test::BusReplyScript& busReplies() { return script; }

}  // namespace fuzz

namespace bus {

std::uint32_t tickMs() { return now; }
void waitMs(unsigned ms) { now += ms; }

}  // namespace bus

SerialPort::~SerialPort() = default;

bool SerialPort::supportsBaudRate(std::uint32_t baud) {
    return baud == 19200 || baud == 38400 || baud == 57600 || baud == 115200;
}
bool SerialPort::exists(const std::string&) { return true; }
bool SerialPort::probe(const std::string&) { return true; }

SerialPort::OpenResult SerialPort::open(const std::string&, std::uint32_t, int*) {
    fd_ = kLineDescriptor;
    waiting.clear();
    return OpenResult::ok;
}

bool SerialPort::close() {
    fd_ = -1;
    return true;
}

bool SerialPort::purge() {
    waiting.clear();
    return isOpen();
}

bool SerialPort::write(const std::uint8_t* data, std::size_t size, int) {
    if (!isOpen()) return false;
    const std::vector<std::uint8_t> reply = script.answer(data, size);
    waiting.insert(waiting.end(), reply.begin(), reply.end());
    return true;
}

bool SerialPort::queryStatus(std::size_t* waitingBytes, bool* lineErrors) {
    *waitingBytes = waiting.size();
    *lineErrors = false;
    return isOpen();
}

long SerialPort::read(std::uint8_t* data, std::size_t size) {
    if (!isOpen()) return -1;
    const std::size_t n = std::min(size, waiting.size());
    std::memcpy(data, waiting.data(), n);
    waiting.erase(waiting.begin(), waiting.begin() + std::ptrdiff_t(n));
    return long(n);
}

// Nothing more arrives while the library waits: the wait is all time-out.
void SerialPort::waitReadable(int timeoutMs) const {
    if (isOpen() && timeoutMs > 0 && waiting.empty()) now += unsigned(timeoutMs);
}

}  // namespace lc
