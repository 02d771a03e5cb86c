// SPDX-License-Identifier: GPL-3.0-or-later
// The colour table and the fixed set of pens and brushes, described without
// any drawing library: the GUI creates one drawing object per entry of
// penTable() and brushTable() and maps a record's handle to it by id.
#pragma once

#include <cstdint>
#include <span>

#include "records/records.h"

namespace lc {

// A colour as 0x00BBGGRR.
constexpr uint32_t rgb(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}
constexpr uint8_t redOf(uint32_t c) { return uint8_t(c & 0xFF); }
constexpr uint8_t greenOf(uint32_t c) { return uint8_t((c >> 8) & 0xFF); }
constexpr uint8_t blueOf(uint32_t c) { return uint8_t((c >> 16) & 0xFF); }

// 48 colours in three rows of 16; element e is colors[e / 16][e % 16].
inline constexpr uint32_t colors[3][16] = {
    {rgb(255, 255, 255), rgb(224, 224, 224), rgb(255, 192, 192), rgb(255, 224, 192), rgb(255, 255, 224),
     rgb(192, 255, 192), rgb(192, 255, 255), rgb(192, 192, 255), rgb(255, 192, 255), rgb(192, 0, 0), rgb(192, 64, 0),
     rgb(192, 192, 0), rgb(0, 192, 0), rgb(0, 192, 192), rgb(0, 0, 192), rgb(192, 0, 192)},
    {rgb(192, 192, 192), rgb(64, 64, 64), rgb(255, 128, 128), rgb(255, 192, 128), rgb(255, 255, 128),
     rgb(128, 255, 128), rgb(128, 255, 255), rgb(128, 128, 255), rgb(255, 128, 255), rgb(128, 0, 0), rgb(128, 64, 0),
     rgb(128, 128, 0), rgb(0, 128, 0), rgb(0, 128, 128), rgb(0, 0, 128), rgb(128, 0, 128)},
    {rgb(128, 128, 128), rgb(0, 0, 0), rgb(255, 0, 0), rgb(255, 128, 0), rgb(255, 255, 0), rgb(0, 255, 0),
     rgb(0, 255, 255), rgb(0, 0, 255), rgb(255, 0, 255), rgb(64, 0, 0), rgb(128, 64, 64), rgb(64, 64, 0), rgb(0, 64, 0),
     rgb(0, 64, 64), rgb(0, 0, 64), rgb(64, 0, 64)},
};

// Elements the drawing code names.
enum ColorElement : int {
    kWhite = 0,
    kLightGrey = 16,
    kLightYellow = 20,
    kLightGreen = 21,
    kTurquoise = 22,
    kOlive = 27,
    kBlack = 33,
    kRed = 34,
    kYellow = 36,
    kGreen = 37,
    kBlue = 39,
};
inline constexpr int kColorCount = 48;

// Colour of element e; elements outside 0..47 give black.
constexpr uint32_t colorOf(int e) {
    if (e < 0 || e >= kColorCount) return colors[kBlack / 16][kBlack % 16];
    return colors[e / 16][e % 16];
}

// Copies the colour table into a state's `colors` member.
void fillColors(uint32_t (&target)[3][16]);

// Handles of the pens and brushes as stored in TKurvenStruct and TPegelStruct.
// 0 is no drawing object. The values are the program's own; stored files carry
// them without meaning and readers put the program's handles back.
inline constexpr PenHandle Pen1Dotschwarz = 1;
inline constexpr PenHandle Pen1Dotrot = 2;
inline constexpr PenHandle Pen1Solrot = 3;
inline constexpr PenHandle Pen2Solrot = 4;
inline constexpr PenHandle Pen1Solschwarz = 5;
inline constexpr PenHandle Pen2Solschwarz = 6;
inline constexpr PenHandle Pen1Sololiv = 7;
inline constexpr PenHandle Pen1Solgelb = 8;
inline constexpr PenHandle Pen1Solgruen = 9;
inline constexpr PenHandle Pen1Solblau = 10;

inline constexpr BrushHandle Brushgelb = 101;
inline constexpr BrushHandle Brushgruen = 102;
inline constexpr BrushHandle Brushhegelb = 103;
inline constexpr BrushHandle Brushhegruen = 104;
inline constexpr BrushHandle Brushschwarz = 105;
inline constexpr BrushHandle Brushtuerkis = 106;
inline constexpr BrushHandle Brushweiss = 107;
inline constexpr BrushHandle Brushhegrau = 108;
inline constexpr BrushHandle Brushrot = 109;

struct PenSpec {
    PenHandle handle;
    const char* name;
    bool dotted;
    int width;  // device units
    int color;  // element of `colors`
};

struct BrushSpec {
    BrushHandle handle;
    const char* name;
    int color;  // element of `colors`; all brushes are solid
};

std::span<const PenSpec> penTable();
std::span<const BrushSpec> brushTable();

// The entry of a handle, or nullptr for 0 and for unknown handles.
const PenSpec* findPen(PenHandle handle);
const BrushSpec* findBrush(BrushHandle handle);

}  // namespace lc
