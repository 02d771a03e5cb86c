// SPDX-License-Identifier: GPL-3.0-or-later
// One record of the flash directory table and the size rules of flash files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace lc::devstore {

inline constexpr std::size_t kRecordBytes = 22;
inline constexpr std::size_t kDirectoryRecords = 132;
inline constexpr std::size_t kDirectoryBytes = kRecordBytes * kDirectoryRecords;  // 2904
inline constexpr std::size_t kNameBytes = 12;

// A flash block: 2636 data bytes followed by the 4-byte address of the next block.
inline constexpr std::uint32_t kFlashBlockBytes = 2640;
inline constexpr std::uint32_t kBlockDataBytes = 2636;
inline constexpr std::uint32_t kCrcInvalidBit = 0x80000000u;
inline constexpr std::uint32_t kStoredSizeMask = 0x7FFFFFFFu;

struct DirectoryRecord {
    std::array<char, kNameBytes> name{};  // zero-padded; no zero when 12 characters long
    std::uint32_t address = 0;
    std::uint32_t sizeField = 0;  // bit 31 set: the CRC is not valid
    std::uint16_t crc = 0;

    // The name up to its first zero, at most 12 characters.
    std::string fileName() const;
    void setFileName(const std::string& text);  // keeps at most 12 characters
    bool crcValid() const { return (sizeField & kCrcInvalidBit) == 0; }
    std::uint32_t storedSize() const { return sizeField & kStoredSizeMask; }
    std::uint32_t fileSize() const;

    static DirectoryRecord decode(const std::uint8_t* bytes);  // 22 little-endian bytes
    void encode(std::uint8_t* bytes) const;
};

// The stored size counts 4 link bytes for every complete block.
std::uint32_t fileSizeFromStored(std::uint32_t stored);
std::uint32_t storedFromFileSize(std::uint32_t size);

}  // namespace lc::devstore
