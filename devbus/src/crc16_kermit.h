// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-16/KERMIT: polynomial 0x1021 processed bit-reversed (0x8408), initial
// value 0, no final XOR. Its low byte is the check byte that ends every bus
// frame; the flash file system keeps all 16 bits per file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lc::bus {

constexpr std::uint16_t crc16Kermit(const std::uint8_t* data, std::size_t size, std::uint16_t crc = 0) {
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0x8408) : std::uint16_t(crc >> 1);
    }
    return crc;
}

// The check byte of a frame: the low byte of the CRC of all its bytes before it.
constexpr std::uint8_t FrameCheck(const std::uint8_t* data, std::size_t size) {
    return static_cast<std::uint8_t>(crc16Kermit(data, size) & 0xFF);
}

namespace detail {
constexpr std::uint8_t kDigits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
constexpr std::uint8_t kZero[] = {0};
static_assert(crc16Kermit(kDigits, 9) == 0x2189);
static_assert(FrameCheck(kZero, 1) == 0x00);
}  // namespace detail

}  // namespace lc::bus
