// SPDX-License-Identifier: GPL-3.0-or-later
// The headers of a bitmap file (the logo of the printed protocol): the file
// header "BM" and a Windows (40-byte) or OS/2 (12-byte) information header.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lc {

struct BitmapHeader {
    int32_t width = 0, height = 0;  // NewPixelWidth, NewPixelHeight
    uint32_t imageSize = 0;         // bytes of pixel data, rows padded to 32 bits
    uint32_t pixelOffset = 0;       // where the pixel data starts
};

// The headers of the file `bytes`; nothing for another type, another header
// size, or a file too short for its headers.
std::optional<BitmapHeader> readBitmapHeader(std::string_view bytes);

}  // namespace lc
