// SPDX-License-Identifier: GPL-3.0-or-later
// A band chosen from the coherence of the accumulated spectra: the stretch
// of bins where both channels hear the same signal clearly more than
// independent noise would let them, for pipes whose leak noise fills only
// part of the spectrum (plastic mains keep little above a few hundred Hz).
#pragma once

#include <cstdint>
#include <optional>

#include "dsp/dsp_state.h"

namespace lc {

struct CoherentBand {
    uint32_t first = 0, last = 0;  // bins, inclusive
    double excess = 0;             // summed coherence above the noise level, in noise deviations
};

// The stretch of bins within the band of `pa` (its excluded bands and the
// lines both channels hear left out, the bins at or below 5 Hz too) whose
// coherence most exceeds twice what independent noise gives for `passes`
// passes; empty when no stretch stands out of the noise clearly.
std::optional<CoherentBand> coherentBand(const DspState& st, const TParameterStruct& pa, double passes);

}  // namespace lc
