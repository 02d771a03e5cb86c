// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the flash memory of a fake handheld: the directory table and each
// file as a chain of blocks, with ways to damage both.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "devbus/src/crc16_kermit.h"
#include "devstore/reader/directory_record.h"
#include "tests/support/fake_bus.h"

namespace lc::devstore::test {

// The devices made by handheld() report this address in parameter 480, low byte first: 0x60, 0xC9,
// 0x03, 0.
inline constexpr std::uint32_t kDirectoryAddress = 0x3C960;
// Blocks are given out upwards from here, and all files together must end below kDirectoryAddress.
inline constexpr std::uint32_t kFirstBlock = 0x1000;

// The same seed gives the same bytes on each platform, as the standard fixes the output of
// mt19937.
inline std::vector<std::uint8_t> patternBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(n);
    for (auto& b : bytes) b = std::uint8_t(random());
    return bytes;
}

class FlashBuilder {
public:
    // The block area starts as 0xFF like erased flash, the directory as zeros, so unused records
    // read as all zero.
    FlashBuilder() : flash_(kDirectoryAddress + kDirectoryBytes, 0xFF) {
        std::fill(flash_.begin() + kDirectoryAddress, flash_.end(), 0);
    }

    // Adds a file with its blocks one after the other; returns the blocks' addresses.
    std::vector<std::uint32_t> addFile(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                       bool crcValid = true) {
        std::vector<std::uint32_t> blocks;
        // Rounds up: kBlockDataBytes + 1 bytes take two blocks. An empty file still gets one, so
        // that its record has an address.
        const std::size_t blockCount = bytes.empty() ? 1 : (bytes.size() + kBlockDataBytes - 1) / kBlockDataBytes;
        // All addresses are given out before any block is written, because each link needs the
        // address of the next block.
        for (std::size_t b = 0; b < blockCount; ++b) {
            blocks.push_back(next_);
            next_ += kFlashBlockBytes;
        }
        for (std::size_t b = 0; b < blockCount; ++b) {
            const std::size_t from = b * kBlockDataBytes;
            const std::size_t n = std::min<std::size_t>(kBlockDataBytes, bytes.size() - std::min(from, bytes.size()));
            std::copy_n(bytes.begin() + from, n, flash_.begin() + blocks[b]);
            // A link of 0 ends the chain.
            setLink(blocks[b], b + 1 < blockCount ? blocks[b + 1] : 0);
        }
        DirectoryRecord r;
        r.setFileName(name);
        r.address = blocks.front();
        // With crcValid false only the bit is set; the stored checksum still matches the bytes.
        r.sizeField = storedFromFileSize(std::uint32_t(bytes.size())) | (crcValid ? 0 : kCrcInvalidBit);
        r.crc = lc::bus::crc16Kermit(bytes.data(), bytes.size());
        setRecord(records_++, r);
        return blocks;
    }

    void setLink(std::uint32_t block, std::uint32_t link) {
        // The link follows the block's data, low byte first: 0x1000 is stored as 00 10 00 00.
        for (int i = 0; i < 4; ++i) flash_[block + kBlockDataBytes + i] = std::uint8_t(link >> (8 * i));
    }
    void setRecord(std::size_t index, const DirectoryRecord& r) {
        r.encode(flash_.data() + kDirectoryAddress + index * kRecordBytes);
    }
    DirectoryRecord record(std::size_t index) const {
        return DirectoryRecord::decode(flash_.data() + kDirectoryAddress + index * kRecordBytes);
    }
    // Writes over whatever is there, blocks or directory; the range must lie inside the image.
    void writeRaw(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(), flash_.begin() + address);
    }

    const std::vector<std::uint8_t>& flash() const { return flash_; }

private:
    std::vector<std::uint8_t> flash_;
    std::uint32_t next_ = kFirstBlock;
    std::size_t records_ = 0;
};

inline FakeDevice handheld(std::uint32_t fab, const FlashBuilder& flash, const std::string& name = "Vantor") {
    FakeDevice d;
    d.fab = fab;
    d.setName(name);
    d.parameters[137] = {132, 0, 0, 2};
    d.parameters[480] = {std::uint8_t(kDirectoryAddress), std::uint8_t(kDirectoryAddress >> 8),
                         std::uint8_t(kDirectoryAddress >> 16), 0};
    // A copy, so later changes to the builder do not reach this device.
    d.flash = flash.flash();
    return d;
}

// Has no flash and no parameter but its name: FakeBus answers its memory reads with 0 and other
// parameters with 0xFD.
inline FakeDevice otherDevice(std::uint32_t fab, const std::string& name) {
    FakeDevice d;
    d.fab = fab;
    d.setName(name);
    return d;
}

}  // namespace lc::devstore::test
