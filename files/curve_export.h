// SPDX-License-Identifier: GPL-3.0-or-later
// The curves of a measurement as a CSV table: one row per point of the lag
// axis of the correlation curves, which has as many points as the frequency
// axis of the spectra.
#pragma once

#include <string>

#include "dsp/dsp_state.h"

namespace lc {

// Columns: lag_s, correlation, top, frequency_hz, coherence, cross_spectrum,
// spectrum1, spectrum2 of the measurement shown.
std::string curvesCsv(const DspState& st);

}  // namespace lc
