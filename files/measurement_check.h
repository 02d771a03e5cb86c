// Plausibility checks of a measurement file's records before any of them is
// taken into memory. The format has no signature, so these checks are what
// tells a measurement from foreign or damaged content: every field that later
// sizes a buffer or indexes one must lie inside what the program itself writes.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "app/records.h"

namespace lc {

inline constexpr uint32_t kMinTransformLength = 256;
inline constexpr uint32_t kMaxTransformLength = 131072;

// A power of two from 256 to 131072.
bool transformLengthValid(uint32_t uiberechpkte);

// FFT length, one segment and every block size derived from them as the
// measurement set-up computes them.
bool transformSetupValid(const TParameterStruct& pa);

// Option bytes that index the pipe and result arrays or pick a table window,
// and the data windows, cursors and excluded bands of the stored view state,
// all within the spectrum of `pa` (bins 0 .. N/2).
bool viewStateValid(const TParameterStruct& pa);

// Data window, cursors and excluded bands of a correlation or spectrum curve
// within bins 0 .. lastBin.
bool curveStateValid(const TKurvenStruct& k, int32_t lastBin);

// Excluded-band table: a count of 0..9 and, for each band, lower <= upper
// within 0 .. lastBin.
using BandTable = std::array<int32_t, 20>;
bool excludedBandsValid(const BandTable& ifreq, int32_t lastBin);

// The band table of a packed record, copied out because it is not aligned.
template <typename Record>
BandTable bandsOf(const Record& record) {
    BandTable bands;
    std::memcpy(bands.data(), record.ifreq, sizeof bands);
    return bands;
}

}  // namespace lc
