// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion of the cursors of a curve between data indices and pixel
// columns, with the same centring as the curve preparation.
#pragma once

#include <cstdint>

#include "records/records.h"

namespace lc {

// cursorberech ("Cursor berechnen"): converts the three cursors (icurs, icursli, icursre) of a curve from data
// index to column (ucadrgr = 0) or from column to data index (ucadrgr = 1,
// snapping onto the largest value of ffunction under a compressed column).
void cursorberech(uint8_t ucadrgr, TKurvenStruct& kS, const float* ffunction);

}  // namespace lc
