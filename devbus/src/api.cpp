// SPDX-License-Identifier: GPL-3.0-or-later
// The exported functions that are not device services: port and baud
// selection, the echo switch, the error text, the debug log, the handle
// record and the library's name and version.
#include "devbus/drv_bus.h"
#include "devbus/src/bus_state.h"
#include "devbus/src/settings.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace lc::bus;

namespace {

constexpr const char* kComponentName = "DRAVIND Bus-System";
constexpr std::uint16_t kVersion = 102;

// True when `fd` is, in this process, an open terminal descriptor on the
// device the record names: only then may the record's handle be closed.
bool isRecordedPort(const HandleRecord& record) {
    if (record.pid != static_cast<long>(::getpid())) return false;
    if (::fcntl(record.handle, F_GETFD) == -1) return false;
    if (!::isatty(record.handle)) return false;
    return !record.device.empty() && deviceIdentity(record.handle) == record.device;
}

}  // namespace

extern "C" {

uint8_t SetBaudRate(uint32_t baudRate) {
    logEntry("\nFunction: SetBaudRate - Parameter: SelBaudRate = %u\n", baudRate);
    BusState& s = state();
    s.errorText.clear();
    if (!s.port.isOpen() && lc::SerialPort::supportsBaudRate(baudRate)) {
        s.baudRate = baudRate;
        return 1;
    }
    s.errorText.set("comm port already opened or selected baud rate not valid!");
    return 0;
}

uint8_t SetCommPort(uint8_t port) {
    logEntry("\nFunction: SetCommPort - Parameter: SelCommPort = %d\n", port);
    BusState& s = state();
    s.errorText.clear();
    if (s.port.isOpen() || port < 1 || port > 4) {
        s.errorText.set("comm port already opened or selected comm port not valid!");
        return 0;
    }
    if (!lc::SerialPort::probe(portPath(port))) {
        s.errorText.set("comm port not available!");
        return 0;
    }
    s.portNumber = port;
    return 1;
}

uint8_t GetAvailableCommPorts(void) {
    logEntry("\nFunction: GetAvailableCommPorts - Parameter: None\n");
    state().errorText.clear();
    std::uint8_t mask = 0;
    for (std::uint8_t n = 1; n <= 4; ++n)
        if (lc::SerialPort::exists(portPath(n))) mask |= static_cast<std::uint8_t>(1u << (n - 1));
    return mask;
}

uint8_t EchoMode(uint8_t mode) {
    state().echoFlag = (mode == 0xFF) ? 0xFF : 0;
    return state().echoFlag;
}

uint8_t SetDebugMode(uint8_t mode) {
    BusState& s = state();
    s.errorText.set("GlobalFileHandle: %d; DebugFlag: %d; Switch: %d", s.debugLog.fileNumber(),
                    s.debugLog.isOpen() ? 1 : 0, mode);
    if (mode == 0xFF && !s.debugLog.isOpen())
        s.debugLog.open();
    else if (mode == 0 && s.debugLog.isOpen())
        s.debugLog.close();
    return s.debugLog.isOpen() ? 1 : 0;
}

int32_t GetExtendedErrorInformation(char* errMsg) {
    logEntry("\nFunction: GetExtendedErrorInformation - Parameter: ErrMsg = 0x%08llX (Ptr)\n", pointerValue(errMsg));
    const ErrorText& text = state().errorText;
    if (errMsg) std::memcpy(errMsg, text.c_str(), text.length() + 1);
    return static_cast<int32_t>(text.length());
}

uint8_t EnforceInterfaceRelease(void) {
    logEntry("\nFunction: EnforceInterfaceRelease - Parameter: None\n");
    BusState& s = state();
    s.errorText.clear();
    HandleRecord record;
    if (!readHandleRecord(&record) || !isRecordedPort(record)) {
        s.errorText.set("comm port handle lost!");
        return 0;
    }
    // The library must not keep using a descriptor number that the system
    // may hand out again for another file.
    if (s.port.fd() == record.handle) s.port.forget();
    ::close(record.handle);
    return 1;
}

int32_t GetComponentName(char* name) {
    logEntry("\nFunction: GetComponentName - Parameter: 0x%08llX (Ptr)\n", pointerValue(name));
    const std::size_t length = std::strlen(kComponentName);
    if (name) std::memcpy(name, kComponentName, length + 1);
    return static_cast<int32_t>(length);
}

uint16_t GetDLLVersionNr(void) { return kVersion; }

}  // extern "C"
