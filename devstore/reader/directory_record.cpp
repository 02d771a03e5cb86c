// SPDX-License-Identifier: GPL-3.0-or-later
#include "devstore/reader/directory_record.h"

#include <cstring>

namespace lc::devstore {

namespace {

// Converts directory records between 22 packed bytes and fields, and file sizes between the stored
// form, which includes block links, and the plain data length. Numbers are built byte by byte, so
// the host's byte order and alignment do not matter. The size field is carried whole, with its CRC
// flag in bit 31.
std::uint32_t readLe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void writeLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

}  // namespace

std::string DirectoryRecord::fileName() const {
    std::size_t length = 0;
    while (length < name.size() && name[length] != '\0') ++length;
    return std::string(name.data(), length);
}

void DirectoryRecord::setFileName(const std::string& text) {
    // Zeroes the tail left by a longer earlier name, since encode writes all 12 bytes.
    name.fill('\0');
    std::memcpy(name.data(), text.data(), std::min(text.size(), name.size()));
}

std::uint32_t DirectoryRecord::fileSize() const { return fileSizeFromStored(storedSize()); }

DirectoryRecord DirectoryRecord::decode(const std::uint8_t* bytes) {
    DirectoryRecord r;
    std::memcpy(r.name.data(), bytes, kNameBytes);
    r.address = readLe32(bytes + 12);
    r.sizeField = readLe32(bytes + 16);
    r.crc = std::uint16_t(bytes[20] | bytes[21] << 8);
    return r;
}

void DirectoryRecord::encode(std::uint8_t* bytes) const {
    std::memcpy(bytes, name.data(), kNameBytes);
    writeLe32(bytes + 12, address);
    writeLe32(bytes + 16, sizeField);
    bytes[20] = std::uint8_t(crc);
    bytes[21] = std::uint8_t(crc >> 8);
}

std::uint32_t fileSizeFromStored(std::uint32_t stored) {
    // The device keeps the block count as a 16-bit number.
    const auto blocks = static_cast<std::uint16_t>(stored / kFlashBlockBytes);
    // A stored size of 5280 holds two blocks, so 8 link bytes come off and 5272 remain.
    return stored - 4u * blocks;
}

std::uint32_t storedFromFileSize(std::uint32_t size) {
    // The 64-bit sum cannot overflow before the mask clears bit 31; 5272 data bytes fill two
    // blocks and give 5280.
    const std::uint64_t stored = std::uint64_t(size) + 4u * (std::uint64_t(size) / kBlockDataBytes);
    return static_cast<std::uint32_t>(stored & kStoredSizeMask);
}

}  // namespace lc::devstore
