// SPDX-License-Identifier: GPL-3.0-or-later
// The view state of the result curves: the shown window, the zoom, the
// cursor and the band (with its excluded bands) of a curve. The parameters
// keep it, one set for the correlation curves and one for the spectrum
// curves, and it is stored with them; each curve record carries a copy that
// the evaluation reads the band from and the window draws. These are the
// only functions that move it between the two.
#pragma once

#include <cstdint>

#include "records/records.h"

namespace lc {

// View state of a curve to (kupa, "Kurve → Parameter") and from (paku,
// "Parameter → Kurve") the parameters:
// uckkfspec 0 for the correlation curves, 1 for the spectrum curves.
void kupa(uint8_t uckkfspec, const TKurvenStruct& kS, TParameterStruct& pa);
void paku(uint8_t uckkfspec, TKurvenStruct& kS, const TParameterStruct& pa);

// The view state of one curve record into another (the fields kupa and
// paku carry): zoom, shown window, cursors, band cursors, excluded bands.
void copyCurveViewState(TKurvenStruct& to, const TKurvenStruct& from);

// The band cursors (bins and columns), bins per column and zoom of the
// spectrum curves from one parameter record into another.
void copySpectrumBand(TParameterStruct& to, const TParameterStruct& from);

// The view state of `pa` into the six result curves: the correlation
// fields into KkkfS and KtopS, the spectrum fields into the four frequency
// curves.
void loadCurveViewStates(ProgramRecords& st, const TParameterStruct& pa);

}  // namespace lc
