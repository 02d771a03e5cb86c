// SPDX-License-Identifier: GPL-3.0-or-later
// The static background of the main window with the field labels, the
// symbolic pipe between the two sensors with its joints and the blinking
// leak mark, the same pipe in black and white for paper, and the radio-link
// and moved-sensor symbols.
#pragma once

#include "acq/measurement_state.h"

namespace lc {
namespace gui {
class DeviceContext;
}

// Coloured panels and the labels of the pipe-data fields.
void messrahmen(gui::DeviceContext& dc, const MeasurementState& st, const TachsenStruct& ta,
                const TParameterStruct& pa);

// Pipe diagram on the screen, then the leak (rohrleck); nothing while the
// assistant shows its results.
void rohr(gui::DeviceContext& dc, const MeasurementState& st, const TachsenStruct& ta, const TParameterStruct& pa,
          const TErgebnisStruct& er);
// The leak mark in the blink phase st.ilaufleck, with the yellow and green
// bars that meet at it.
void rohrleck(gui::DeviceContext& dc, const MeasurementState& st, const TachsenStruct& ta, const TParameterStruct& pa,
              const TErgebnisStruct& er);

// The pipe diagram and the leak for paper.
void rohrdr(gui::DeviceContext& dc, const MeasurementState& st, const TachsenStruct& ta, const TParameterStruct& pa,
            const TErgebnisStruct& er);
void rohrleckdr(gui::DeviceContext& dc, const MeasurementState& st, const TachsenStruct& ta, const TParameterStruct& pa,
                const TErgebnisStruct& er);

// Radio-link squares in the top corners; a failed link blinks red.
void funksym(gui::DeviceContext& dc, const MeasurementState& st, const TachsenStruct& ta, const TParameterStruct& pa);
// The moved sensor of a three-point measurement blinks.
void empfsym(gui::DeviceContext& dc, const MeasurementState& st, const TachsenStruct& ta, const TParameterStruct& pa);

// Geometry of the pipe diagram, shared by screen, paper and the status line.
struct PipeGeometry {
    int xl = 0, xr = 0;  // ends of the stretch, sensors included
    int r = 0;           // grid unit
    int yPipe = 0;       // top of the pipe row
    float scale = 0;     // pixels per metre
    int leakX = 0;       // centre of the leak mark
};
PipeGeometry pipeGeometry(const TachsenStruct& ta, const TParameterStruct& pa, const TErgebnisStruct& er,
                          bool fullWidth);

}  // namespace lc
