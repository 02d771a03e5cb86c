// SPDX-License-Identifier: GPL-3.0-or-later
// Applies the evaluation options of the command line to a parameter record,
// as the main window's pipe fields, band cursors and parameter dialog would.
#pragma once

#include <string>

#include "app/program_state.h"
#include "tools/cli/cli_options.h"

namespace lc::cli {

// Pipe sections, kind, curve, window and automatic filtering.
void applyEvaluationOptions(const EvaluationOptions& options, TParameterStruct& pa);

// The band and the excluded bands, taken in Hz and stored in spectrum bins of
// the record's resolution, so the record's set-up must be done.
void applyBandOptions(const EvaluationOptions& options, TParameterStruct& pa);

// Why the band and the excluded bands cannot be taken at the record's
// sampling rate (they must lie within 0 ... half of it), or empty when they can.
std::string bandOptionsProblem(const EvaluationOptions& options, const TParameterStruct& pa);

// The spectrum bin nearest to `hz`, limited to 0..N/2.
int32_t binOf(const TParameterStruct& pa, float hz);

}  // namespace lc::cli
