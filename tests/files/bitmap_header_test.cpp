// SPDX-License-Identifier: GPL-3.0-or-later
// The headers of the protocol's logo file.
#include <gtest/gtest.h>

#include <string>

#include "files/bitmap_header.h"

namespace lc {
namespace {

// Builds bitmap headers by hand in a string and checks what readBitmapHeader makes of them: size,
// pixel offset and image size, or an empty result for bytes it refuses. put stores a value low
// byte first into a string that must already be long enough, since it never grows it.
// windowsBitmap uses it for the 54-byte Windows form, which the tests vary or spoil.
void put(std::string& b, std::size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + std::size_t(i)] = char((v >> (8 * i)) & 0xff);
}

// A file header and a Windows information header, without pixels.
std::string windowsBitmap(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0) {
    std::string b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put(b, 10, 54, 4);
    put(b, 14, 40, 4);
    put(b, 18, uint32_t(width), 4);
    put(b, 22, uint32_t(height), 4);
    put(b, 26, 1, 2);
    put(b, 28, bits, 2);
    put(b, 30, compression, 4);
    // A marker in the size field: an uncompressed image must be computed in spite of it, a
    // compressed one must report it.
    put(b, 34, 1234, 4);
    return b;
}

TEST(BitmapHeader, WindowsHeaderGivesSizeAndPaddedImageSize) {
    const auto h = readBitmapHeader(windowsBitmap(200, 100, 24));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->width, 200);
    EXPECT_EQ(h->height, 100);
    // 200 pixels of 3 bytes give 600 bytes a row, already a multiple of 4; times 100 rows.
    EXPECT_EQ(h->imageSize, 60000u);
    EXPECT_EQ(h->pixelOffset, 54u);
    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits take 12 bytes.
    EXPECT_EQ(readBitmapHeader(windowsBitmap(3, 2, 24))->imageSize, 24u);
    EXPECT_EQ(readBitmapHeader(windowsBitmap(3, -2, 24))->imageSize, 24u) << "top-down rows";
    // A compressed image takes its size from the header.
    EXPECT_EQ(readBitmapHeader(windowsBitmap(200, 100, 8, 1))->imageSize, 1234u);
}

TEST(BitmapHeader, Os2CoreHeader) {
    std::string b(26, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put(b, 10, 26, 4);
    put(b, 14, 12, 4);
    // The 12-byte core header has 16-bit sizes, so the bit count sits at 24 instead of 28.
    put(b, 18, 17, 2);
    put(b, 20, 5, 2);
    put(b, 24, 1, 2);
    const auto h = readBitmapHeader(b);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->width, 17);
    EXPECT_EQ(h->height, 5);
    // 17 one-bit pixels need 3 bytes, padded to 4.
    EXPECT_EQ(h->imageSize, 4u * 5u);
}

TEST(BitmapHeader, OtherFilesAreRefused) {
    std::string png = windowsBitmap(10, 10, 24);
    png[0] = char(0x89);
    std::string otherHeader = windowsBitmap(10, 10, 24);
    put(otherHeader, 14, 108, 4);
    std::string offsetInsideHeader = windowsBitmap(10, 10, 24);
    // Byte 20 still lies within the headers, which end at 54.
    put(offsetInsideHeader, 10, 20, 4);
    std::string offsetBeyondEnd = windowsBitmap(10, 10, 24);
    put(offsetBeyondEnd, 10, 5000, 4);
    for (const std::string& bytes : {std::string(), std::string("BM"), png, otherHeader, offsetInsideHeader,
                                     offsetBeyondEnd, windowsBitmap(10, 10, 24).substr(0, 30)})
        EXPECT_FALSE(readBitmapHeader(bytes));
}

}  // namespace
}  // namespace lc
