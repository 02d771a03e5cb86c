// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/devsim/flash_image.h"

#include "devbus/src/crc16_kermit.h"
#include "devbus/src/little_endian.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace lc::devsim {
namespace {

// Builds the contents of a flash memory from files, which readFlashFolder() can collect from a
// folder. buildFlashImage() works in two passes: the first reserves a chain of blocks for each
// file and finds how large the image must be, the second writes data, links and directory records.
// BlockAllocator keeps the blocks clear of the directory. The requested damage is worked in while
// links and records are written, so the file data itself stays right.
constexpr std::uint32_t kFirstBlock = 0x1000;  // address 0 means "no block"
constexpr std::size_t kMaxFlashBytes = std::size_t(64) << 20;

void putU32(std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t v) { bus::putU32(image.data() + at, v); }

// Hands out block addresses in rising order around the directory.
class BlockAllocator {
public:
    explicit BlockAllocator(std::uint32_t directoryAddress) : directory_(directoryAddress) {}
    std::uint32_t next() {
        for (;;) {
            std::uint32_t a = next_;
            next_ += kBlockSize;
            // Tests two half-open ranges. With the directory at 248160 to 251064, the blocks at
            // 246976 and 249616 are passed over and the next one given is at 252256.
            bool overlaps = a < directory_ + kDirectorySize && directory_ < a + kBlockSize;
            if (!overlaps) return a;
        }
    }

private:
    std::uint32_t directory_;
    std::uint32_t next_ = kFirstBlock;
};

}  // namespace

bool readFlashFolder(const std::filesystem::path& dir, std::vector<FlashFile>* files, std::string* error,
                     std::vector<std::string>* warnings) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        *error = "not a folder: " + dir.string();
        return false;
    }
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec)) paths.push_back(entry.path());
    if (ec) {
        *error = "cannot list " + dir.string() + ": " + ec.message();
        return false;
    }
    // A directory listing comes in no fixed order; sorting makes the image and the choice of the
    // first 132 files repeatable.
    std::sort(paths.begin(), paths.end());
    files->clear();
    std::size_t total = 0;
    for (const auto& p : paths) {
        std::string name = p.filename().string();
        if (name.size() > kMaxNameLength) {
            warnings->push_back("left out " + name + ": a file name has at most 12 characters");
            continue;
        }
        if (files->size() == kRecordCount) {
            warnings->push_back("left out " + name + ": the directory holds 132 files");
            continue;
        }
        std::ifstream in(p, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The buffer iterators do not touch the stream's flags, so a fail flag seen here was set
        // when the file could not be opened.
        if (!in.eof() && in.fail()) {
            *error = "cannot read " + p.string();
            return false;
        }
        // Counts file data only; links, the directory and unused block ends come on top of it in
        // the image.
        total += bytes.size();
        if (total > kMaxFlashBytes) {
            *error = "the files of " + dir.string() + " do not fit the flash memory (64 MiB)";
            return false;
        }
        files->push_back({name, std::move(bytes)});
    }
    return true;
}

std::vector<std::uint8_t> buildFlashImage(const std::vector<FlashFile>& files, std::uint32_t directoryAddress,
                                          const FlashFaults& faults) {
    struct Placed {
        std::vector<std::uint32_t> chain;  // block addresses in file order
    };
    BlockAllocator allocator(directoryAddress);
    std::vector<Placed> placed;
    std::size_t end = std::size_t(directoryAddress) + kDirectorySize;
    for (const FlashFile& f : files) {
        // Rounds up, with at least one block so that an empty file also has a first address: 0 and
        // 2636 bytes take one block, 2637 take two.
        std::size_t blocks = std::max<std::size_t>(1, (f.bytes.size() + kBlockData - 1) / kBlockData);
        Placed p;
        for (std::size_t i = 0; i < blocks; ++i) p.chain.push_back(allocator.next());
        // The chain runs backwards through its addresses, so a reader that
        // ignores the links and reads on reads the wrong bytes.
        std::reverse(p.chain.begin(), p.chain.end());
        for (std::uint32_t a : p.chain) end = std::max<std::size_t>(end, std::size_t(a) + kBlockSize);
        placed.push_back(std::move(p));
    }

    std::vector<std::uint8_t> image(end, 0xFF);
    // Zeroes the directory, so unused records read as zeros and names shorter than 12 characters
    // are padded with zeros.
    std::fill_n(image.begin() + directoryAddress, kDirectorySize, 0);
    for (std::size_t i = 0; i < files.size() && i < kRecordCount; ++i) {
        const FlashFile& f = files[i];
        const auto& chain = placed[i].chain;
        for (std::size_t b = 0; b < chain.size(); ++b) {
            std::size_t from = b * kBlockData;
            // The last block may be partly filled: 3000 bytes are split into 2636 and 364, and the
            // rest of that block's data area stays 0xFF.
            std::size_t n = std::min<std::size_t>(kBlockData, f.bytes.size() > from ? f.bytes.size() - from : 0);
            std::copy_n(f.bytes.begin() + static_cast<std::ptrdiff_t>(from), n, image.begin() + chain[b]);
            std::uint32_t link = b + 1 < chain.size() ? chain[b + 1] : 0;
            // Links back to the file's first block, so a reader that follows links without
            // counting bytes runs in a circle.
            if (b + 1 == chain.size() && faults.extendChain.count(f.name)) link = chain[0];
            // Comes after the line above, so for a one-block file named in both sets the cut wins.
            if (b == 0 && faults.cutChain.count(f.name)) link = 0;
            putU32(image, chain[b] + kBlockData, link);
        }

        std::size_t rec = directoryAddress + i * kRecordSize;
        // The record holds the name at 0, first block address at 12, size at 16 and CRC at 20. A
        // name must not exceed 12 characters, or it runs into the address.
        std::copy(f.name.begin(), f.name.end(), image.begin() + static_cast<std::ptrdiff_t>(rec));
        putU32(image, rec + 12, chain[0]);
        // 3000 bytes are stored as 3004, for one complete block. The mask keeps the top bit free,
        // as that bit marks the CRC as invalid.
        std::uint32_t sizeField = storedSize(static_cast<std::uint32_t>(f.bytes.size())) & 0x7FFFFFFF;
        if (faults.noCrc.count(f.name)) sizeField |= 0x80000000u;
        putU32(image, rec + 16, sizeField);
        // Taken over the file's bytes alone, without the block links.
        std::uint16_t crc = bus::crc16Kermit(f.bytes.data(), f.bytes.size());
        if (faults.badCrc.count(f.name)) crc ^= 0x5A5A;
        bus::putU16(image.data() + rec + 20, crc);
    }
    return image;
}

}  // namespace lc::devsim
