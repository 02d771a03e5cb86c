// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency analysis command: the band search on the measurement in
// memory, its best band and curve taken over, the pipe description the user
// entered kept.
#pragma once

#include "app/program_state.h"
#include "dsp/frequency_analysis.h"

namespace lc {

// Runs the analysis on palaS and leaves the chosen band, window and curve in
// parameterStruct with the results recomputed (erlaS = ergebnisStruct).
// Returns the curve chosen: 0 correlation function, 1 TOP function.
int frequenzanalyse(ProgramState& st, const FrequencyAnalysisHooks& hooks = {});

// `hooks` and the fitting of the spectrum curves' zoom to the whole band
// when the search shows it: what every band search of the program uses.
FrequencyAnalysisHooks withWholeBandFit(ProgramState& st, FrequencyAnalysisHooks hooks);

}  // namespace lc
