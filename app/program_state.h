// SPDX-License-Identifier: GPL-3.0-or-later
// The one program-state object: every record, buffer and scalar that carries
// measurement state between the run loop, the timer, the mouse handlers and the
// dialogs. The program has one instance; a test makes its own.
//
// It is made of parts that live beside the code that owns them, so a header
// includes only the part it needs; the members keep their names:
//   records (parameterStruct, palaS, KkkfS, ...)   records/records.h
//   sample buffers (ikanal1, fmittelwert1, ...)    dsp/sample_buffers.h
//   spectrum buffers (fspec1, fkor, ...)           records/spectrum_buffers.h
//   FFT plan (fftplan)                             dsp/dsp_state.h
//   evaluation scalars (fmitkor, fbewertkkf, ...)  dsp/analysis_scalars.h
//   board link (cb, hLibPCMDAS, ADValues, ...)     acq/board_link.h
//   run scalars (bshowstart, ilauf, ...)           acq/run_scalars.h
//   program files (verzeichnis, ivmat, ...)        records/program_files.h
//   texts (tb)                                     view/texts.h
#pragma once

#include "acq/measurement_state.h"

namespace lc {

struct ProgramState : MeasurementState {};


}  // namespace lc
