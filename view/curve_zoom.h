// SPDX-License-Identifier: GPL-3.0-or-later
// The zoom of a result curve: how many bins one column shows and which
// window of the data fits the curve's columns around its cursor.
#pragma once

#include <cstdint>

#include "records/records.h"

namespace lc {

// grenzberech ("Grenzen berechnen"): zooms the data window of a correlation curve (uckkfspec = 0) or spectrum
// curve (1) out (ucstazoo = 0) or in (1) around its cursor (for a spectrum
// curve its left band cursor), over the columns the curve draws into.
void grenzberech(uint8_t ucstazoo, uint8_t uckkfspec, TParameterStruct& pa, TKurvenStruct& kS);

}  // namespace lc
