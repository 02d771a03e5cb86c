// SPDX-License-Identifier: GPL-3.0-or-later
// Plausibility of a measurement file's records. The format has no signature,
// so these checks are what tells a measurement from foreign or damaged
// content: every field that sizes a buffer, indexes an array or counts table
// entries must hold what the program itself writes. Data indices (windows,
// cursors, band limits) may legitimately stray a little, as a click beside a
// curve leaves them; they are limited to the spectrum instead.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "records/records.h"

namespace lc {

inline constexpr uint32_t kMinTransformLength = 256;
inline constexpr uint32_t kMaxTransformLength = 131072;
inline constexpr int32_t kMaxExcludedBands = 9;

// A power of two from 256 to 131072.
bool transformLengthValid(uint32_t uiberechpkte);

// FFT length, one segment and every block size derived from them as the
// measurement set-up computes them.
bool transformSetupValid(const TParameterStruct& pa);

// Option bytes that index the pipe and result arrays or pick a plot or a
// table window, and the number of excluded bands.
bool optionsValid(const TParameterStruct& pa);

// The number of excluded bands of a curve.
bool curveBandsValid(const TKurvenStruct& k);

// The zoom of a curve (columns per sample) and its stretch (samples per
// column): the zoom steps stop at a few columns per sample, a stretch beyond
// the whole curve in one column means nothing.
inline constexpr int32_t kMaxCurveZoom = 1024;

// Data windows, cursors and band limits limited to bins 0 .. lastBin, zoom
// factors to 1 .. kMaxCurveZoom and stretch factors to 1 .. lastBin + 1.
void limitViewState(TParameterStruct& pa, int32_t lastBin);
void limitViewState(TKurvenStruct& k, int32_t lastBin);

// The delays of the three-point measurement: the two peak indices within
// 0 .. lastBin, their difference within -lastBin .. lastBin.
void limitThreePointDelays(TErgebnisStruct& er, int32_t lastBin);

}  // namespace lc
