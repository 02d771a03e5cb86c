// SPDX-License-Identifier: GPL-3.0-or-later
// The status line below the pipe diagram: what a run is doing, or what the
// screen area under the mouse is.
#pragma once

#include <cstdint>
#include <string>

#include "acq/measurement_state.h"
#include "view/status_codes.h"

namespace lc {
namespace gui {
class DeviceContext;
}

// Writes the status line for a status code (uix) or the mouse position (uix, uiy).
void kommentare(gui::DeviceContext& dc, const MeasurementState& st, const TachsenStruct& ta, const TParameterStruct& pa,
                uint32_t uix, uint32_t uiy);

// The text id the status line shows for a mouse position; 0 for none.
int32_t kommentarText(const MeasurementState& st, const TachsenStruct& ta, const TParameterStruct& pa, int x, int y);

}  // namespace lc
