// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/bitmap_header.h"

#include <cstdlib>

namespace lc {

namespace {

// Builds a little-endian number from its highest byte down, so the bytes 42 4D give 0x4D42. It
// checks no bounds: the caller makes sure that at + bytes lies within the data.
uint32_t le(std::string_view b, std::size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + std::size_t(i)]);
    return v;
}

constexpr std::size_t kFileHeader = 14;

}  // namespace

std::optional<BitmapHeader> readBitmapHeader(std::string_view b) {
    // The 18 bytes asked for here cover the file header and the size field of the information
    // header, which is read next.
    if (b.size() < kFileHeader + 4 || le(b, 0, 2) != 0x4D42) return std::nullopt;
    BitmapHeader h;
    h.pixelOffset = le(b, 10, 4);
    const uint32_t infoSize = le(b, kFileHeader, 4);
    if (infoSize != 40 && infoSize != 12) return std::nullopt;
    // The information header and colour table lie before the pixel data.
    if (h.pixelOffset < kFileHeader + infoSize || h.pixelOffset > b.size()) return std::nullopt;
    // The pixel offset lies within the file and behind the information header, so the fixed
    // offsets read below are within the data.
    uint32_t bitCount = 0;
    if (infoSize == 40) {
        h.width = int32_t(le(b, 18, 4));
        h.height = int32_t(le(b, 22, 4));
        bitCount = le(b, 28, 2);
        const uint32_t compression = le(b, 30, 4);
        // The row formula holds only for uncompressed pixels; otherwise the size stored in the
        // header is taken.
        if (compression != 0) {
            h.imageSize = le(b, 34, 4);
            return h;
        }
    } else {
        h.width = int32_t(le(b, 18, 2));
        h.height = int32_t(le(b, 20, 2));
        bitCount = le(b, 24, 2);
    }
    // A bottom-up or top-down image alike: rows of whole 32-bit words.
    const uint64_t row = (uint64_t(bitCount) * uint64_t(std::abs(int64_t(h.width))) + 31) / 32 * 4;
    // For 24 bits and a width of 5, a row is (120 + 31) / 32 * 4 = 16 bytes; a height of -3 then
    // gives 48.
    const uint64_t size = row * uint64_t(std::abs(int64_t(h.height)));
    if (size > 0xFFFFFFFFull) return std::nullopt;
    h.imageSize = uint32_t(size);
    return h;
}

}  // namespace lc
