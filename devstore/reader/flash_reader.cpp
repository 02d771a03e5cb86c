// SPDX-License-Identifier: GPL-3.0-or-later
#include "devstore/reader/flash_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devbus/src/crc16_kermit.h"

namespace lc::devstore {

namespace {

// Finds the flash device on the bus, reads its directory table and then delivers file data block
// by block. OpenFile runs ReadDirectory, which selects the device and sets up segmentSize_,
// memoryType_, blockSize_ and table_; ReadFile relies on these values, so a file has to be opened
// before it is read. Parameter queries go through inServiceFrame, while the long transfers stop
// the bus timer and change the time-out themselves. The place in the open file is kept in
// currentAddress_, blockEnd_, filePosition_ and chain_ and carries over from one ReadFile call to
// the next.
constexpr int kActivateAttempts = 6;
constexpr int kMemoryAttempts = 4;
constexpr std::size_t kMaxDeviceName = 200;
constexpr std::size_t kIdentifyNameBuffer = 100;
constexpr std::uint8_t kLock = 0xFF;
constexpr std::uint8_t kUnlock = 0x00;

std::uint16_t readLe16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

// The value bytes the device sent, never more than the record holds.
std::size_t valueLength(const BusDataObject& data) { return std::min<std::size_t>(data.length, sizeof data.value); }

}  // namespace

FlashReader::FlashReader(FlashBus& bus, ReaderHost& host, MessageLog& log, DeviceList& devices)
    : bus_(bus), host_(host), log_(log), devices_(devices) {}

// Runs `read` with the bus timer stopped and the device time-out at 0xFFFF, then puts both back
// whatever the outcome. `read` is called only when the device mode is 0, so false means either
// another mode or a failed read.
template <typename Read>
bool FlashReader::inServiceFrame(std::uint32_t fab, Read read) {
    host_.stopBusTimer();
    bus_.SetLockService(fab, kLock);
    bus_.SetTimeOutTime(fab, 0xFFFF);
    bus_.SetLockService(fab, kUnlock);
    bool ok = false;
    if (bus_.GetDeviceMode(fab) == 0) ok = read();
    bus_.SetLockService(fab, kLock);
    bus_.SetTimeOutTime(fab, host_.timeOutMs());
    bus_.SetLockService(fab, kUnlock);
    host_.startBusTimer();
    return ok;
}

// `size` counts a closing zero as a C buffer would: 100 keeps at most 99 characters. Names of 200
// or more characters are refused, not cut, and size 0 is refused before size - 1 could wrap.
std::optional<std::string> FlashReader::readDeviceName(std::uint32_t fab, std::size_t size) {
    std::optional<std::string> name;
    inServiceFrame(fab, [&] {
        BusDataObject data{};
        if (bus_.GetParameter(fab, kNameParameter, &data) != 1) return false;
        const std::size_t n = valueLength(data);
        const auto* end = std::find(data.value, data.value + n, std::uint8_t(0));
        std::string text(reinterpret_cast<const char*>(data.value), std::size_t(end - data.value));
        if (text.size() >= kMaxDeviceName) return false;
        if (size == 0) return false;
        text.resize(std::min(text.size(), size - 1));
        name = std::move(text);
        return true;
    });
    return name;
}

// Returns an index into devices_.fab, not the fab number itself. The first device whose name
// equals kDeviceName wins; an undetermined device count makes valid() 0 and so ends in kNoDevice.
std::uint8_t FlashReader::DeviceIdentify() {
    for (std::uint8_t i = 0; i < devices_.valid(); ++i) {
        const auto name = readDeviceName(devices_.fab[i], kIdentifyNameBuffer);
        if (name && *name == kDeviceName) return i;
    }
    return kNoDevice;
}

void FlashReader::readMemoryDescription(std::uint32_t fab) {
    BusDataObject data{};
    const bool ok = inServiceFrame(fab, [&] {
        return bus_.GetParameter(fab, kMemoryParameter, &data) == 1 && valueLength(data) >= 4;
    });
    if (ok) {
        // Bytes 0 and 1 hold the segment size, low byte first, and byte 3 the memory type, hence
        // the minimum of 4 bytes above. Bytes 84 00 00 01 (hex) give size 132 and type 1.
        segmentSize_ = readLe16(data.value);
        memoryType_ = data.value[3];
    } else {
        log_.add("Couldn't get Info about device memory\n");
        host_.writeLog();
        segmentSize_ = kDefaultSegmentSize;
        memoryType_ = kDefaultMemoryType;
    }
}

std::uint32_t FlashReader::readDirectoryAddress(std::uint32_t fab) {
    BusDataObject data{};
    const bool ok = inServiceFrame(fab, [&] { return bus_.GetParameter(fab, kDirectoryParameter, &data) == 1; });
    if (!ok) return kDefaultDirectoryAddress;
    std::uint32_t address = 0;
    // A shorter answer is extended with zero bits: the two bytes 00 10 (hex) give 0x1000. The
    // default address is used only when the query itself fails.
    const std::size_t n = std::min<std::size_t>(valueLength(data), 4);
    for (std::size_t i = 0; i < n; ++i) address |= std::uint32_t(data.value[i]) << (8 * i);
    return address;
}

// The counter belongs to the caller, so several calls can share one budget of six attempts.
bool FlashReader::activate(int* attempts) {
    while (*attempts < kActivateAttempts) {
        ++*attempts;
        if (bus_.ActivateCommand(selectedFab_) != 0) return true;
    }
    return false;
}

// Also used to go back to the normal time-out, by passing host_.timeOutMs().
void FlashReader::raiseTimeOut(std::uint16_t ms) {
    bus_.SetLockService(selectedFab_, kLock);
    bus_.SetTimeOutTime(selectedFab_, ms);
}

bool FlashReader::readMemory(std::uint32_t address, std::uint8_t* out, std::size_t count) {
    if (count == 0 || count > kMaxMemoryRead) return false;
    for (int attempt = 0; attempt < kMemoryAttempts; ++attempt) {
        // A fresh object for each attempt keeps a length or data from a failed answer out of the
        // next one. `out` is written only once a complete answer has arrived.
        BusMemoryObject memory{};
        memory.length = static_cast<std::uint8_t>(count);
        if (bus_.GetMemory(selectedFab_, memoryType_, address, &memory) == 0) continue;
        // A short answer would leave a gap in the data: it counts as a failed attempt.
        if (memory.length != count) continue;
        std::memcpy(out, memory.data, count);
        return true;
    }
    return false;
}

bool FlashReader::readLink(std::uint32_t address, std::uint32_t* link) {
    std::uint8_t bytes[4];
    if (!readMemory(address, bytes, sizeof bytes)) return false;
    *link = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
            std::uint32_t(bytes[3]) << 24;
    return true;
}

bool FlashReader::ReadDirectory() {
    log_.clear();
    selectedDevice_ = DeviceIdentify();
    if (selectedDevice_ == kNoDevice) {
        log_.add("No device found");
        host_.writeLog();
        return false;
    }
    selectedFab_ = devices_.fab[selectedDevice_];
    readMemoryDescription(selectedFab_);
    const std::uint32_t start = readDirectoryAddress(selectedFab_);
    // 132 bytes are six whole 22-byte records. The check comes before the divisions below, which
    // depend on a usable size.
    if (segmentSize_ == 0 || segmentSize_ % 132 != 0) {
        log_.add("Invalid segmentsize of device memory\n");
        host_.writeLog();
        return false;
    }
    blockSize_ = segmentSize_;
    while (blockSize_ > segmentSize_ || blockSize_ > kMaxMemoryRead) blockSize_ /= 2;

    // With a blockSize_ of 132 this is 2904 / 132 = 22 chunks of 6 records, which fills all 132
    // records.
    const std::size_t chunks = kDirectoryBytes / blockSize_;
    const std::size_t recordsPerChunk = blockSize_ / kRecordBytes;
    table_.fill(0);
    recordCount_ = 0;

    const std::uint16_t readTimeOut = static_cast<std::uint16_t>(4u * host_.timeOutMs());
    host_.stopBusTimer();
    int attempts = 0;
    activate(&attempts);
    raiseTimeOut(readTimeOut);
    for (std::size_t j = 0; j < chunks; ++j) {
        // The chunk lands at the first record of its share; with block sizes
        // that are not whole records the shares overlap, never the table's end.
        std::uint8_t* target = table_.data() + j * recordsPerChunk * kRecordBytes;
        // The sum is made in 64 bits so that a chunk reaching past 0xFFFFFFFF is detected instead
        // of wrapping to a low address.
        const std::uint64_t address = std::uint64_t(start) + j * blockSize_;
        if (address + blockSize_ - 1 > 0xFFFFFFFFu || !readMemory(std::uint32_t(address), target, blockSize_)) {
            // A new counter, because the activation before the loop may have used up the shared
            // attempts.
            int again = 0;
            activate(&again);
            raiseTimeOut(host_.timeOutMs());
            host_.startBusTimer();
            log_.add("COMM error occured while reading directory table!\n");
            host_.writeLog();
            return false;
        }
        // Counted only after the chunk is stored, so after a failure at the fourth 132-byte chunk
        // recordCount_ is 18. OpenFile searches no further than this count.
        recordCount_ = static_cast<std::uint16_t>(recordCount_ + recordsPerChunk);
    }
    activate(&attempts);
    raiseTimeOut(host_.timeOutMs());
    host_.startBusTimer();
    if (host_.debugMode()) logDirectory();
    return true;
}

// Lists all 132 records, unused ones too. Size is the raw field, so bit 31 shows when the CRC is
// not valid.
void FlashReader::logDirectory() {
    std::string text;
    for (std::size_t i = 0; i < kDirectoryRecords; ++i) {
        const DirectoryRecord r = record(i);
        char line[160];
        std::snprintf(line, sizeof line, "Index: %d, Filename: %.12s, Address: 0x%x, Size: 0x%x, CRC: 0x%x\n", int(i),
                      r.fileName().c_str(), unsigned(r.address), unsigned(r.sizeField), unsigned(r.crc));
        text += line;
    }
    host_.appendToLogFile(text);
}

// Decodes a new copy from table_ on each call; an index past the table gives an empty record.
DirectoryRecord FlashReader::record(std::size_t i) const {
    if (i >= kDirectoryRecords) return {};
    return DirectoryRecord::decode(table_.data() + i * kRecordBytes);
}

// A null or too long name is refused before CloseFile, so a file already open stays open. From
// there on the old file is closed even if the new one is not found. The match is exact, and the
// first of several equal names is taken.
bool FlashReader::OpenFile(const char* name) {
    if (name == nullptr) return false;
    if (std::strlen(name) > kNameBytes) {
        log_.addf("Open failed -> Filename \"%s\" too long!\n", name);
        host_.writeLog();
        return false;
    }
    log_.clear();
    CloseFile();
    ReadDirectory();
    // An empty name would match an unused record.
    const std::size_t count = std::min<std::size_t>(recordCount_, kDirectoryRecords);
    for (std::size_t i = 0; *name != '\0' && i < count; ++i) {
        const DirectoryRecord r = record(i);
        if (r.fileName() != name) continue;
        openFile_ = r;
        filePosition_ = 0;
        chain_.clear();
        if (!enterBlock(r.address)) {
            // Cannot be a block address; the first read reports the file as inconsistent.
            currentAddress_ = r.address;
            // An end below the address, together with an empty chain_, is the mark by which
            // ReadFile recognises a refused start address.
            blockEnd_ = 0;
        }
        return true;
    }
    log_.addf("Open failed -> file : \"%s\" not found", name);
    host_.writeLog();
    return false;
}

// chain_ remembers the block addresses visited, so a link back to an earlier block is refused and
// the walk cannot circle. The highest address accepted is 0xFFFFF5B0, whose 2640 bytes end exactly
// at 0xFFFFFFFF. For 0x1000 the data ends at 0x1A4B and the link starts at 0x1A4C.
bool FlashReader::enterBlock(std::uint32_t address) {
    if (address > 0xFFFFFFFFu - kFlashBlockBytes + 1) return false;
    if (!chain_.insert(address).second) return false;
    currentAddress_ = address;
    blockEnd_ = address + kBlockDataBytes - 1;
    return true;
}

bool FlashReader::CloseFile() {
    const bool wasOpen = openFile_.has_value();
    openFile_.reset();
    chain_.clear();
    return wasOpen;
}

// Takes the progress by reference so that the display is gone before the error code reaches the
// caller. The message must already be in log_, since it is written out here.
std::int32_t FlashReader::failRead(std::int32_t code, std::unique_ptr<Progress>& progress) {
    host_.writeLog();
    host_.startBusTimer();
    progress.reset();
    return code;
}

std::int32_t FlashReader::ReadFile(std::uint8_t* buffer, std::uint32_t length) {
    log_.clear();
    if (!openFile_) {
        log_.add("ReadFile failed -> File not opened\n");
        host_.writeLog();
        host_.startBusTimer();
        return kReadNotOpen;
    }
    if (buffer == nullptr) length = 0;
    // The result is a signed count.
    length = std::min<std::uint32_t>(length, 0x7FFFFFFFu);
    const DirectoryRecord file = *openFile_;
    const std::string name = file.fileName();
    const std::uint32_t size = file.fileSize();
    const std::uint32_t startPosition = filePosition_;
    // The inner min keeps the subtraction from wrapping once the position reaches the size. With
    // size 5000, position 4800 and length 1000, amount is 200.
    const std::uint32_t amount = std::min(length, size - std::min(size, filePosition_));
    // Only such a read shows progress and can have its checksum tested.
    const bool wholeFile = startPosition == 0 && length >= size;

    std::unique_ptr<Progress> progress;
    if (wholeFile) {
        progress = host_.showProgress("Vantor - " + name);
        if (progress) progress->setRange(0, int(amount / blockSize_ + 1), 1);
    }

    host_.stopBusTimer();
    int attempts = 0;
    activate(&attempts);
    raiseTimeOut(static_cast<std::uint16_t>(4u * host_.timeOutMs()));

    auto commError = [&] {
        log_.addf("COMM error occured while reading file %s!\n", name.c_str());
        return failRead(kReadCommError, progress);
    };
    auto corruptChain = [&] {
        log_.addf("Error: file %s inconsistent with directory entry (Blockpointer corrupt)!\n", name.c_str());
        return failRead(kReadInconsistent, progress);
    };

    auto inconsistent = [&] {
        log_.addf("Error: file %s inconsistent with directory entry!\n", name.c_str());
        return failRead(kReadInconsistent, progress);
    };
    // Address 0 marks a file read to its end; a record that starts there
    // with bytes to give has no chain at all.
    if (currentAddress_ == 0 && filePosition_ < size) return inconsistent();

    std::uint32_t done = 0;
    if (currentAddress_ != 0) {
        // A fully read block also leaves currentAddress_ above blockEnd_, but then chain_ has an
        // entry; the empty chain_ singles out the refused start address.
        if (blockEnd_ < currentAddress_ && chain_.empty()) return corruptChain();
        while (done < length) {
            if (progress) {
                if (progress->cancelled()) {
                    host_.startBusTimer();
                    // Cancelling closes the file, so a further read returns kReadNotOpen until it
                    // is opened again.
                    CloseFile();
                    progress.reset();
                    return kReadCancelled;
                }
                progress->step(1);
            }
            // The link is fetched only when more data is wanted, so a read that stops exactly at a
            // block's end leaves this step to the next call.
            if (currentAddress_ > blockEnd_) {
                std::uint32_t link = 0;
                if (!readLink(blockEnd_ + 1, &link)) return commError();
                if (link == 0) {
                    if (filePosition_ >= size) break;
                    return inconsistent();
                }
                if (!enterBlock(link)) return corruptChain();
            }
            // Limited by what is still wanted, one bus read and the rest of the block. With a
            // blockSize_ of 132, a full block takes 19 reads of 132 bytes and one of 128.
            const std::uint32_t chunk = std::min(
                {amount - done, std::uint32_t(blockSize_), blockEnd_ - currentAddress_ + 1});
            if (chunk == 0) break;
            if (!readMemory(currentAddress_, buffer + done, chunk)) return commError();
            currentAddress_ += chunk;
            filePosition_ += chunk;
            done += chunk;
        }
    }

    // At the end of the file the last block must carry link 0; any other value means that the
    // chain is longer than the directory entry says.
    if (currentAddress_ != 0 && filePosition_ >= size) {
        std::uint32_t link = 0;
        if (!readLink(blockEnd_ + 1, &link)) return commError();
        if (link != 0) return corruptChain();
        // Only a read that started at the file's first byte holds the whole file.
        if (wholeFile && file.crcValid() && done == size && lc::bus::crc16Kermit(buffer, size) != file.crc) {
            // Marks the end here too, so the next read returns 0 bytes instead of reporting the
            // checksum again.
            currentAddress_ = 0;
            log_.addf("Error: file %s has invalid checksum!\n", name.c_str());
            return failRead(kReadCrcError, progress);
        }
        currentAddress_ = 0;
    }

    raiseTimeOut(host_.timeOutMs());
    host_.startBusTimer();
    progress.reset();
    return static_cast<std::int32_t>(done);
}

}  // namespace lc::devstore
