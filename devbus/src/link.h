// SPDX-License-Identifier: GPL-3.0-or-later
// The frame layer: opening the port, one request/reply exchange with its
// timing and trace, and the four kinds of request with their retries.
#pragma once

#include "devbus/src/transfer_status.h"

#include <cstddef>
#include <cstdint>

namespace lc::bus {

constexpr std::size_t kMaxRequest = 263;      // frame bytes without the check byte
constexpr std::size_t kMaxReply = 264;        // reply bytes after the echo
constexpr std::size_t kMaxServiceData = 251;  // data bytes of a service request or reply
constexpr std::uint32_t kNoAddress = 0xFFFFFFFF;

// Opens and configures the port selected by port number and baud rate; on
// failure the error text says why.
bool OpenCommPort();

// Sends `request` (length frame bytes, the buffer has room for one more: the
// check byte) and collects the reply after the echo.
TransferStatus ExchangeFrame(std::uint8_t* request, std::uint16_t length, std::uint8_t* reply,
                             std::uint16_t* replyLength);

bool PollNewDevice(std::uint32_t* fab);
TransferStatus ActivateDevice(std::uint32_t fab);
// `address` kNoAddress sends the form without address. More than 251 data
// bytes cannot be framed: nothing is sent and the result is TS_WRITE.
TransferStatus WriteService(std::uint32_t fab, std::uint8_t service, std::uint8_t subCode, std::uint32_t address,
                            const std::uint8_t* data, std::uint8_t length);
// `data` needs room for 251 bytes.
bool ReadService(std::uint32_t fab, std::uint8_t service, std::uint8_t subCode, std::uint32_t address,
                 std::uint8_t* data, std::uint8_t* length);

}  // namespace lc::bus
