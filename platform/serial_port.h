// SPDX-License-Identifier: GPL-3.0-or-later
// A serial port on a POSIX terminal device (a UART or a pseudo-terminal),
// set up the way the device bus needs it: raw bytes, 8 data bits, odd parity,
// 1 stop bit, no flow control, RTS off. The descriptor is non-blocking:
// reads take only what the driver already holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lc {

class SerialPort {
public:
    enum class OpenResult {
        ok,
        notAvailable,  // missing, not openable, or held by another program
        cannotRead,    // the current settings could not be read
        cannotApply,   // the new settings were refused
    };

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // True for 19200, 38400, 57600 and 115200, the rates of the bus.
    static bool supportsBaudRate(std::uint32_t baud);
    // True when `path` exists as a character device.
    static bool exists(const std::string& path);
    // Opens `path` once for reading and closes it again: true when it is
    // there and no other program holds it.
    static bool probe(const std::string& path);

    // `systemError` receives errno of a failed step.
    OpenResult open(const std::string& path, std::uint32_t baud, int* systemError);
    // Closes the port. The descriptor is gone afterwards even when the
    // driver reports an error (returned as false), so it is never reused.
    bool close();
    // Forgets the descriptor without closing it (someone else closed it).
    void forget() { fd_ = -1; }
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Discards what waits in the transmit and receive queues.
    bool purge();
    // Writes all bytes; gives up (false) when the driver takes none of them
    // within `timeoutMs`.
    bool write(const std::uint8_t* data, std::size_t size, int timeoutMs = 1000);
    // The number of bytes waiting, and whether the driver counted parity,
    // framing or overrun errors since the last query. Drivers without error
    // counters (pseudo-terminals) report none. False when the queue cannot
    // be queried.
    bool queryStatus(std::size_t* waiting, bool* lineErrors);
    // Reads up to `size` bytes that are already there; -1 on failure.
    long read(std::uint8_t* data, std::size_t size);
    // Waits at most `timeoutMs` for bytes to arrive; no busy loop.
    void waitReadable(int timeoutMs) const;

private:
    bool readErrorCount(std::uint64_t* count) const;

    int fd_ = -1;
    std::uint64_t lineErrorCount_ = 0;
};

}  // namespace lc
