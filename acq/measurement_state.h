// SPDX-License-Identifier: GPL-3.0-or-later
// Everything a measurement reads and writes below the front ends: the
// signal-processing state, the board link, the run scalars, the program files
// and the texts. The program state is this; an engine function takes it only
// where it needs more than one of its parts.
#pragma once

#include "records/program_files.h"
#include "view/texts.h"
#include "dsp/dsp_state.h"
#include "acq/board_link.h"
#include "acq/run_scalars.h"

namespace lc {

struct MeasurementState : DspState, BoardLink, RunScalars, ProgramFiles, ProgramTexts {};

}  // namespace lc
