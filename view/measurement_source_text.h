// SPDX-License-Identifier: GPL-3.0-or-later
// The name of a measurement's source (steuer::MeasurementSource) as the
// messages and the printed protocol give it.
#pragma once

#include <cstdint>

#include "records/records.h"

namespace lc {

int32_t measurementSourceText(uint8_t source);

// A run that ended before its first pass: no result to show or print.
bool measuredNothing(const TParameterStruct& pa);

}  // namespace lc
