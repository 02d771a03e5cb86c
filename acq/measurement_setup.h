// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement set-up: from the pipe data and the sampling choices it
// derives the transit time of the stretch, the sampling frequency, the FFT
// length and every block size, and it is the only place that sizes buffers.
#pragma once

#include "acq/measurement_state.h"
#include "records/pipe_sections.h"

namespace lc {

// Chooses sampling frequency and FFT length so that a quarter of the block
// covers the transit time, derives the block sizes and adapts the rate to the
// board clock. The outcome is left in ucsteuer[steuer::kSamplingOutcome].
void parameter(MeasurementState& st, TParameterStruct& pa);

// Block sizes derived from uiberechpkte.
void uibereseg(TParameterStruct& pa);

// arrayspei ("Array speichern"): allocates every sample, spectrum and column
// buffer for the sizes in `pa`
// and initialises the accumulated spectra.
void arrayspei(MeasurementState& st, const TParameterStruct& pa);

// arrayloe ("Array löschen"): releases every buffer; nothing may use them
// until the next arrayspei.
void arrayloe(MeasurementState& st);

// abfreqopt ("Abtastfrequenz optimal"): re-creates everything for new
// settings: arrayloe, parameter, arrayspei.
void abfreqopt(MeasurementState& st, TParameterStruct& pa);

// Number of 16-bit values in the A/D transfer block (524,800 bytes).
inline constexpr std::size_t kADValuesCount = 524800 / 2;

}  // namespace lc
