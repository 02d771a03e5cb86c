// SPDX-License-Identifier: GPL-3.0-or-later
// The logo's bitmap headers: any bytes are refused or give a pixel offset
// within the file; where the pixel data the headers announce fits, as the
// logo loader checks, every byte of it lies within the file.
#include <string_view>

#include "files/bitmap_header.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace lc;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto header = readBitmapHeader(bytes);
    if (!header) return 0;
    fuzz::require(size >= 18 && header->pixelOffset >= 26 && header->pixelOffset <= size);
    if (uint64_t(header->pixelOffset) + header->imageSize > size || header->imageSize == 0) return 0;
    // Read as the drawing would: the first and the last byte of the pixels.
    volatile char first = bytes[header->pixelOffset];
    volatile char last = bytes[header->pixelOffset + header->imageSize - 1];
    (void)first;
    (void)last;
    return 0;
}
