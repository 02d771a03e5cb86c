// SPDX-License-Identifier: GPL-3.0-or-later
// The result panel: the leak position in large digits between the noise
// curves, the three-point distances, the velocity line of the velocity
// workflows, the three best results of the assistant, and the one-line
// result with the pipe diagram on paper.
#pragma once

#include <utility>

#include "acq/measurement_state.h"
#include "view/gui/pipe_diagram.h"

namespace lc {
namespace gui {
class DeviceContext;
}

void ergebnisdarst(gui::DeviceContext& dc, const MeasurementState& st, const TachsenStruct& ta,
                   const TParameterStruct& pa, const TErgebnisStruct& er);

// Where the distances on paper start: the left one at leftStart and the
// right one ending at rightEnd, each moved beside the leak mark of `g` when
// the mark would cross it.
std::pair<int, int> distanceLabelsBesideLeak(const PipeGeometry& g, int leftStart, int rightEnd, int leftWidth,
                                             int rightWidth);

// The result on paper at height iy; sets iy3 and iy4 of the page layout.
void ergebnisprndarst(gui::DeviceContext& dc, const MeasurementState& st, TachsenStruct& ta, const TParameterStruct& pa,
                      const TErgebnisStruct& er, int iy);

// The text of the velocity line for a velocity value.
int32_t velocityTextId(float value);

}  // namespace lc
