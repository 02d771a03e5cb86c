// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "view/colors.h"

namespace lc {
namespace {

TEST(Colors, EveryElementHasItsRedGreenBlue) {
    // The position in this list is the element number that the pens and brushes below refer to. A
    // missing entry would be filled with zeros and so expect black.
    const struct {
        uint8_t r, g, b;
    } expected[kColorCount] = {
        {255, 255, 255}, {224, 224, 224}, {255, 192, 192}, {255, 224, 192}, {255, 255, 224}, {192, 255, 192},
        {192, 255, 255}, {192, 192, 255}, {255, 192, 255},  // 0-8
        {192, 0, 0},     {192, 64, 0},    {192, 192, 0},   {0, 192, 0},     {0, 192, 192},   {0, 0, 192},
        {192, 0, 192},   {192, 192, 192}, {64, 64, 64},  // 9-17
        {255, 128, 128}, {255, 192, 128}, {255, 255, 128}, {128, 255, 128}, {128, 255, 255}, {128, 128, 255},
        {255, 128, 255}, {128, 0, 0},     {128, 64, 0},  // 18-26
        {128, 128, 0},   {0, 128, 0},     {0, 128, 128},   {0, 0, 128},     {128, 0, 128},   {128, 128, 128},
        {0, 0, 0},       {255, 0, 0},     {255, 128, 0},  // 27-35
        {255, 255, 0},   {0, 255, 0},     {0, 255, 255},   {0, 0, 255},     {255, 0, 255},   {64, 0, 0},
        {128, 64, 64},   {64, 64, 0},     {0, 64, 0},      {0, 64, 64},     {0, 0, 64},      {64, 0, 64},  // 36-47
    };
    for (int e = 0; e < kColorCount; ++e) {
        SCOPED_TRACE(e);
        // Sixteen elements to a row: element 34 is row 2, column 2, which is red. The direct
        // access and colorOf must agree.
        const uint32_t c = colors[e / 16][e % 16];
        EXPECT_EQ(c, colorOf(e));
        EXPECT_EQ(redOf(c), expected[e].r);
        EXPECT_EQ(greenOf(c), expected[e].g);
        EXPECT_EQ(blueOf(c), expected[e].b);
        // The top byte stays zero, so colours can be compared as whole numbers.
        EXPECT_EQ(c >> 24, 0u);
    }
    EXPECT_EQ(rgb(0x12, 0x34, 0x56), 0x00563412u);  // 0x00BBGGRR
    // The first number below and the first above the range give black instead of a read outside
    // the table.
    EXPECT_EQ(colorOf(-1), colorOf(kBlack));
    EXPECT_EQ(colorOf(kColorCount), colorOf(kBlack));
}

TEST(Colors, NamedElements) {
    // Ties the names to their values, as several shades are close. Light grey is the 192 of
    // element 16, not the 224 of element 1, and light yellow has 128 blue, not 224.
    EXPECT_EQ(colorOf(kWhite), rgb(255, 255, 255));
    EXPECT_EQ(colorOf(kLightGrey), rgb(192, 192, 192));
    EXPECT_EQ(colorOf(kLightYellow), rgb(255, 255, 128));
    EXPECT_EQ(colorOf(kLightGreen), rgb(128, 255, 128));
    EXPECT_EQ(colorOf(kTurquoise), rgb(128, 255, 255));
    EXPECT_EQ(colorOf(kOlive), rgb(128, 128, 0));
    EXPECT_EQ(colorOf(kBlack), rgb(0, 0, 0));
    EXPECT_EQ(colorOf(kRed), rgb(255, 0, 0));
    EXPECT_EQ(colorOf(kYellow), rgb(255, 255, 0));
    EXPECT_EQ(colorOf(kGreen), rgb(0, 255, 0));
    EXPECT_EQ(colorOf(kBlue), rgb(0, 0, 255));
}

TEST(Colors, FillsAStateTable) {
    uint32_t table[3][16];
    // A pattern that no colour can have, since their top byte is zero. An entry that fillColors
    // leaves out therefore shows in the comparison.
    std::memset(table, 0xAB, sizeof table);
    fillColors(table);
    EXPECT_EQ(std::memcmp(table, colors, sizeof colors), 0);
}

TEST(DrawingObjects, PensHaveTheirKindWidthAndColour) {
    // The last column is an element number of the colour table, not a colour value: 33 is black,
    // 34 red, 27 olive, 36 yellow, 37 green and 39 blue.
    const struct {
        PenHandle handle;
        const char* name;
        bool dotted;
        int width;
        int color;
    } expected[] = {
        {Pen1Dotschwarz, "Pen1Dotschwarz", true, 1, 33},  {Pen1Dotrot, "Pen1Dotrot", true, 1, 34},
        {Pen1Solrot, "Pen1Solrot", false, 1, 34},         {Pen2Solrot, "Pen2Solrot", false, 2, 34},
        {Pen1Solschwarz, "Pen1Solschwarz", false, 1, 33}, {Pen2Solschwarz, "Pen2Solschwarz", false, 2, 33},
        {Pen1Sololiv, "Pen1Sololiv", false, 1, 27},       {Pen1Solgelb, "Pen1Solgelb", false, 1, 36},
        {Pen1Solgruen, "Pen1Solgruen", false, 1, 37},     {Pen1Solblau, "Pen1Solblau", false, 1, 39},
    };
    // With equal sizes and each expected pen found, an additional pen in the table cannot go
    // unnoticed.
    ASSERT_EQ(penTable().size(), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const PenSpec* p = findPen(e.handle);
        // Stops the test here, because the lines below read through the pointer.
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->name, e.name);
        EXPECT_EQ(p->dotted, e.dotted);
        EXPECT_EQ(p->width, e.width);
        EXPECT_EQ(p->color, e.color);
    }
}

TEST(DrawingObjects, BrushesHaveTheirColour) {
    // The colours are element numbers again, for instance 20 for light yellow, 22 for turquoise,
    // 16 for light grey and 0 for white.
    const struct {
        BrushHandle handle;
        const char* name;
        int color;
    } expected[] = {
        {Brushgelb, "Brushgelb", 36},       {Brushgruen, "Brushgruen", 37},     {Brushhegelb, "Brushhegelb", 20},
        {Brushhegruen, "Brushhegruen", 21}, {Brushschwarz, "Brushschwarz", 33}, {Brushtuerkis, "Brushtuerkis", 22},
        {Brushweiss, "Brushweiss", 0},      {Brushhegrau, "Brushhegrau", 16},   {Brushrot, "Brushrot", 34},
    };
    ASSERT_EQ(brushTable().size(), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const BrushSpec* b = findBrush(e.handle);
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->name, e.name);
        EXPECT_EQ(b->color, e.color);
    }
}

TEST(DrawingObjects, HandlesAreUniqueNonZeroAndUnknownOnesFindNothing) {
    // Pens and brushes go into one set, which drops duplicates. Its size equals the sum of both
    // tables only if no handle occurs twice, even across the two kinds.
    std::set<uint32_t> handles;
    for (const auto& p : penTable()) handles.insert(p.handle);
    for (const auto& b : brushTable()) handles.insert(b.handle);
    EXPECT_EQ(handles.size(), penTable().size() + brushTable().size());
    // Zero stays free to mean no object, and both searches return null for it.
    EXPECT_EQ(handles.count(0), 0u);
    EXPECT_EQ(findPen(0), nullptr);
    EXPECT_EQ(findBrush(0), nullptr);
    // A valid handle of the other kind must not be found either, so a brush cannot be used as a
    // pen by mistake.
    EXPECT_EQ(findPen(Brushgelb), nullptr);
    EXPECT_EQ(findBrush(Pen1Solgelb), nullptr);
    EXPECT_EQ(findPen(0xDEADBEEF), nullptr);
}

}  // namespace
}  // namespace lc
