// The status line below the pipe diagram: what a run is doing, or what the
// screen area under the mouse is.
#pragma once

#include <cstdint>
#include <string>

#include "app/program_state.h"

namespace lc {
namespace gui { class DeviceContext; }

// Status codes of the run control.
enum StatusCode : uint32_t {
    kStatusRunning = 32001,
    kStatusStopping = 32002,
    kStatusExtendedRun = 32003,
    kStatusAnalysis = 32004,
    kStatusDisturbancePause = 32005,
    kStatusDisturbanceWait = 32006,
};

// Writes the status line for a status code (uix) or the mouse position (uix, uiy).
void kommentare(gui::DeviceContext& dc, const ProgramState& st, const TachsenStruct& ta,
                const TParameterStruct& pa, uint32_t uix, uint32_t uiy);

// The text id the status line shows for a mouse position; 0 for none.
int32_t kommentarText(const ProgramState& st, const TachsenStruct& ta, const TParameterStruct& pa, int x, int y);

}  // namespace lc
