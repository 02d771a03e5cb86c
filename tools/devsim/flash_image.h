// SPDX-License-Identifier: GPL-3.0-or-later
// The flash file system of the handheld correlator: a directory of 132
// records at the directory address and each file as a chain of 2640-byte
// blocks (2636 data bytes and the address of the next block, 0 in the last).
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace lc::devsim {

constexpr std::uint32_t kBlockSize = 2640;
constexpr std::uint32_t kBlockData = 2636;
constexpr std::size_t kRecordSize = 22;
constexpr std::size_t kRecordCount = 132;
constexpr std::size_t kDirectorySize = kRecordSize * kRecordCount;  // 2904
constexpr std::uint32_t kDefaultDirectoryAddress = 0x3C960;
constexpr std::size_t kMaxNameLength = 12;

struct FlashFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Damage done on purpose to single files, for tests of the reader.
struct FlashFaults {
    std::set<std::string> cutChain;     // the first block links to 0 (a multi-block file ends early)
    std::set<std::string> extendChain;  // the last block links on instead of 0
    std::set<std::string> badCrc;       // the directory holds a wrong CRC
    std::set<std::string> noCrc;        // the CRC-invalid bit is set (the CRC is not to be checked)
};

// The size field's stored size: the file's bytes plus 4 for every complete block.
constexpr std::uint32_t storedSize(std::uint32_t size) { return size + 4 * (size / kBlockData); }

// Reads the regular files of `dir` in name order. Files whose names do not
// fit a record, and files beyond the 132nd, are left out with a warning.
bool readFlashFolder(const std::filesystem::path& dir, std::vector<FlashFile>* files, std::string* error,
                     std::vector<std::string>* warnings);

// The flash memory holding `files`; erased bytes read 0xFF.
std::vector<std::uint8_t> buildFlashImage(const std::vector<FlashFile>& files, std::uint32_t directoryAddress,
                                          const FlashFaults& faults = {});

}  // namespace lc::devsim
