// SPDX-License-Identifier: GPL-3.0-or-later
// The plot engine: a data array is reduced to one height per pixel column of
// a curve record (the preparation), and the column array is drawn into the
// record's rectangle as a line or as bars, with background, frame and axes.
// The rectangle, zero lines and view state of the record are set up by
// view/curve_layout.h.
#pragma once

#include <cstdint>
#include <span>

#include "records/records.h"

namespace lc {
namespace gui {
class DeviceContext;
struct TextSource;
}  // namespace gui

// Column value of an excluded frequency band; never a height.
inline constexpr int32_t kBandMarker = -32000;

// Prepares the columns 0 .. ixend-ixanf of `ifunction` from the float or the
// int data (chosen by ucintfloat). Each group of istauch samples becomes its
// extreme of larger magnitude, scaled by fnormfak and spread over izoom
// columns; frequency curves get their excluded bands marked. Samples beyond
// the end of the data and columns beyond the end of `ifunction` are left out.
void finifkt(TKurvenStruct& kS, std::span<const float> ffunction, std::span<const int32_t> ifunct1,
             std::span<int32_t> ifunction);
// The same with the square root of each group's maximum (spectra).
void finisqrtfkt(TKurvenStruct& kS, std::span<const float> ffunction, std::span<const int32_t> ifunct1,
                 std::span<int32_t> ifunction);

// Draws the columns iaad .. iead; 1 when drawn, -1 when fewer than one column.
int kurve(gui::DeviceContext& dc, const TKurvenStruct& kS, std::span<const int32_t> ifunction);
// Band display: the band between the two band cursors as bars, the rest as
// a line; the whole curve as a line when the band display is off.
void kurveteil(gui::DeviceContext& dc, TKurvenStruct& kS, std::span<const int32_t> ifunction);
// Clears the curve rectangle, with its frame when the record has one.
void kurverah(gui::DeviceContext& dc, const TKurvenStruct& kS);
// The zero line and, where the record has one, the vertical axis.
void achsenkreuz(gui::DeviceContext& dc, const TKurvenStruct& kS);

// Printer grid of six by six steps over the curve; with ucmioh not 0 the
// lines are labelled below the curve: delays and leak positions for the
// correlation curves, frequencies for the others. The records are not changed.
void raster(gui::DeviceContext& dc, uint8_t ucmioh, const TKurvenStruct& kS, const TParameterStruct& pa,
            const TErgebnisStruct& er, std::span<const float> ffunction, const gui::TextSource& texts);

}  // namespace lc
