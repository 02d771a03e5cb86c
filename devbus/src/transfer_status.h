// SPDX-License-Identifier: GPL-3.0-or-later
// The result of one frame exchange: a set of bits, 0 for success.
#pragma once

#include <cstdint>

namespace lc::bus {

using TransferStatus = std::uint8_t;

constexpr TransferStatus TS_REFUSED = 0x01;  // the device refuses the request
constexpr TransferStatus TS_TIMEOUT = 0x02;  // the reply time limit was reached
constexpr TransferStatus TS_CHECK = 0x04;    // the reply's check byte is wrong
constexpr TransferStatus TS_COMM = 0x08;     // port closed, driver query failed, or line errors
constexpr TransferStatus TS_WRITE = 0x10;    // the request could not be written
constexpr TransferStatus TS_READ = 0x20;     // reading from the port failed
constexpr TransferStatus TS_BUSY = 0x40;     // the device is busy

}  // namespace lc::bus
