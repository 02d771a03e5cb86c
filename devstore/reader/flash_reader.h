// SPDX-License-Identifier: GPL-3.0-or-later
// FlashReader: the handheld device's flash file system read over the bus.
// It finds the device named "Vantor" among those on the bus, learns how its
// memory is organised, reads the directory table and reads a file block by
// block along its chain of blocks, checking it against its directory record
// and its CRC. Everything the device sends is checked before it is used:
// nothing is read or written beyond the caller's buffer or the table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "devstore/reader/device_list.h"
#include "devstore/reader/directory_record.h"
#include "devstore/reader/flash_bus.h"
#include "devstore/reader/message_log.h"
#include "devstore/reader/reader_host.h"

namespace lc::devstore {

// Results of ReadFile besides the number of bytes read.
inline constexpr std::int32_t kReadCrcError = -1;
inline constexpr std::int32_t kReadInconsistent = -2;
inline constexpr std::int32_t kReadNotOpen = -3;
inline constexpr std::int32_t kReadCommError = -4;
inline constexpr std::int32_t kReadCancelled = -6;

inline constexpr const char* kDeviceName = "Vantor";

class FlashReader {
public:
    static constexpr std::uint8_t kNoDevice = 0xFF;
    static constexpr std::uint16_t kNameParameter = 22;
    static constexpr std::uint16_t kMemoryParameter = 137;
    static constexpr std::uint16_t kDirectoryParameter = 480;
    static constexpr std::uint32_t kDefaultDirectoryAddress = 0x3C960;
    static constexpr std::uint16_t kDefaultSegmentSize = 132;
    static constexpr std::uint8_t kDefaultMemoryType = 2;
    static constexpr std::size_t kMaxMemoryRead = 251;

    FlashReader(FlashBus& bus, ReaderHost& host, MessageLog& log, DeviceList& devices);

    // Index of the first listed device named "Vantor", or 0xFF.
    std::uint8_t DeviceIdentify();
    bool ReadDirectory();
    bool OpenFile(const char* name);
    std::int32_t ReadFile(std::uint8_t* buffer, std::uint32_t length);
    bool CloseFile();

    // The device name of one device (parameter 22), cut to size - 1
    // characters; nullopt when it cannot be read or is 200 characters or more.
    std::optional<std::string> readDeviceName(std::uint32_t fab, std::size_t size);

    std::uint16_t recordCount() const { return recordCount_; }
    // Record i of the table (i below 132).
    DirectoryRecord record(std::size_t i) const;
    const std::optional<DirectoryRecord>& openFile() const { return openFile_; }
    std::uint8_t selectedDevice() const { return selectedDevice_; }
    std::uint16_t blockSize() const { return blockSize_; }
    std::uint16_t segmentSize() const { return segmentSize_; }
    std::uint8_t memoryType() const { return memoryType_; }
    std::uint32_t filePosition() const { return filePosition_; }

private:
    // Runs `read` between raising the device's time-out to the maximum and
    // setting it back, with the bus timer stopped; only in device mode 0.
    template <typename Read>
    bool inServiceFrame(std::uint32_t fab, Read read);
    bool readMemory(std::uint32_t address, std::uint8_t* out, std::size_t count);
    bool readLink(std::uint32_t address, std::uint32_t* link);
    bool activate(int* attempts);
    void raiseTimeOut(std::uint16_t ms);
    // Makes `address` the current block; false when the block does not fit
    // the address space or was visited before in this file's chain.
    bool enterBlock(std::uint32_t address);
    void readMemoryDescription(std::uint32_t fab);
    std::uint32_t readDirectoryAddress(std::uint32_t fab);
    void logDirectory();
    std::int32_t failRead(std::int32_t code, std::unique_ptr<Progress>& progress);

    FlashBus& bus_;
    ReaderHost& host_;
    MessageLog& log_;
    DeviceList& devices_;

    std::uint16_t segmentSize_ = 0;
    std::uint8_t memoryType_ = 0;
    std::array<std::uint8_t, kDirectoryBytes> table_{};
    std::uint16_t recordCount_ = 0;
    std::optional<DirectoryRecord> openFile_;
    std::uint8_t selectedDevice_ = kNoDevice;
    std::uint32_t selectedFab_ = 0;
    std::uint16_t blockSize_ = 132;
    std::uint32_t currentAddress_ = 0;
    std::uint32_t blockEnd_ = 0;
    std::uint32_t filePosition_ = 0;
    std::set<std::uint32_t> chain_;  // blocks of the open file visited so far
};

}  // namespace lc::devstore
