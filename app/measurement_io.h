// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and saving a measurement as the file commands do, without the
// dialogs: the window and the command line share these steps.
#pragma once

#include <filesystem>

#include "app/program_state.h"

namespace lc {

// Reads a measurement file and shows it: the curves get their zoom-out step,
// the correlation and TOP functions and the results are recomputed. The
// language and board model of this computer are kept. Returns a result of
// ladspeichmesserg (kMessOk or a negative error); on error nothing changed.
int openMeasurement(ProgramState& st, const std::filesystem::path& path);

// Marks the measurement saved and writes it; FileName becomes `path`.
int saveMeasurement(ProgramState& st, const std::filesystem::path& path);

// The correlation and TOP functions and the results on `pa` and `er` from
// the accumulated spectra, both curves computed whichever are shown.
void evaluateBothCurves(ProgramState& st, TParameterStruct& pa, TErgebnisStruct& er);

// The same for the measurement in memory: parameterStruct and ergebnisStruct.
void recomputeMeasurement(ProgramState& st);

// One zoom-out step on every curve of a measurement just read, as opening a
// file shows it: each recomputes its data window and clamps its cursors into
// it; a curve showing its whole range keeps it.
void zoomOutLoadedCurves(ProgramState& st);

// The results of the manual band (slots 0 and 2) computed while automatic
// filtering is on, which computes only its own; the shown curves are those
// of the automatic band again afterwards.
void recomputeManualBand(ProgramState& st);

}  // namespace lc
