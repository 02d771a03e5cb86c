// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/colors.h"

#include <algorithm>

namespace lc {
namespace {

constexpr PenSpec kPens[] = {
    {Pen1Dotschwarz, "Pen1Dotschwarz", true, 1, kBlack},   // grid of printed curves
    {Pen1Dotrot, "Pen1Dotrot", true, 1, kRed},             // cursor of the other correlation curve
    {Pen1Solrot, "Pen1Solrot", false, 1, kRed},            // frequency cursors, panel frames
    {Pen2Solrot, "Pen2Solrot", false, 2, kRed},            // cursor of the selected curve
    {Pen1Solschwarz, "Pen1Solschwarz", false, 1, kBlack},  // correlation and TOP curves
    {Pen2Solschwarz, "Pen2Solschwarz", false, 2, kBlack},  // frames of the printed protocol
    {Pen1Sololiv, "Pen1Sololiv", false, 1, kOlive},        // axes, band markers
    {Pen1Solgelb, "Pen1Solgelb", false, 1, kYellow},       // noise curve of channel 1
    {Pen1Solgruen, "Pen1Solgruen", false, 1, kGreen},      // noise curve of channel 2
    {Pen1Solblau, "Pen1Solblau", false, 1, kBlue},         // coherence and spectra
};

constexpr BrushSpec kBrushes[] = {
    {Brushgelb, "Brushgelb", kYellow},            // radio-link square, pipe bar of channel 1
    {Brushgruen, "Brushgruen", kGreen},           // radio-link square, pipe bar of channel 2
    {Brushhegelb, "Brushhegelb", kLightYellow},   // panel and level bar background, channel 1
    {Brushhegruen, "Brushhegruen", kLightGreen},  // panel and level bar background, channel 2
    {Brushschwarz, "Brushschwarz", kBlack},       // level and progress bar marks
    {Brushtuerkis, "Brushtuerkis", kTurquoise},   // progress bar background
    {Brushweiss, "Brushweiss", kWhite},           // background of the curves
    {Brushhegrau, "Brushhegrau", kLightGrey},     // window, result box, pipe diagram, status line
    {Brushrot, "Brushrot", kRed},                 // level above the limit, failed radio link
};

}  // namespace

void fillColors(uint32_t (&target)[3][16]) {
    for (int e = 0; e < kColorCount; ++e) target[e / 16][e % 16] = colorOf(e);
}

std::span<const PenSpec> penTable() { return kPens; }
std::span<const BrushSpec> brushTable() { return kBrushes; }

const PenSpec* findPen(PenHandle handle) {
    const auto* it = std::find_if(std::begin(kPens), std::end(kPens),
                                  [handle](const PenSpec& p) { return p.handle == handle; });
    return it == std::end(kPens) ? nullptr : it;
}

const BrushSpec* findBrush(BrushHandle handle) {
    const auto* it = std::find_if(std::begin(kBrushes), std::end(kBrushes),
                                  [handle](const BrushSpec& b) { return b.handle == handle; });
    return it == std::end(kBrushes) ? nullptr : it;
}

}  // namespace lc
