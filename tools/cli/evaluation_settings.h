// Applies the evaluation options of the command line to a parameter record,
// as the main window's pipe fields, band cursors and parameter dialog would.
#pragma once

#include "app/program_state.h"
#include "tools/cli/cli_options.h"

namespace lc::cli {

// Pipe sections, kind, curve, window and automatic filtering.
void applyEvaluationOptions(const EvaluationOptions& options, TParameterStruct& pa);

// The band and the excluded bands, taken in Hz and stored in spectrum bins of
// the record's resolution, so the record's set-up must be done.
void applyBandOptions(const EvaluationOptions& options, TParameterStruct& pa);

// The spectrum bin nearest to `hz`, limited to 0..N/2.
int32_t binOf(const TParameterStruct& pa, float hz);

}  // namespace lc::cli
