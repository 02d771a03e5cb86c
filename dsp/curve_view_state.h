// The view state of a curve (data window, zoom, cursors, band limits,
// excluded bands) between the curve records and the parameters, and the
// conversion of cursor indices to pixel columns and back.
#pragma once

#include <cstdint>

#include "app/program_state.h"

namespace lc {

// Stores the view state of a correlation curve (uckkfspec = 0) or a spectrum
// curve (1) into the parameters.
void kupa(uint8_t uckkfspec, const TKurvenStruct& kS, TParameterStruct& pa);

// Loads the view state of a curve from the parameters; both kinds also take
// the band cursors, idel and the excluded bands from the spectrum fields.
void paku(uint8_t uckkfspec, TKurvenStruct& kS, const TParameterStruct& pa);

// Converts the three cursors of a curve from data index to column
// (ucadrgr = 0) or from column to data index (ucadrgr = 1, snapping onto the
// largest value of ffunction under the column).
void cursorberech(uint8_t ucadrgr, TKurvenStruct& kS, const float* ffunction);

}  // namespace lc
