// SPDX-License-Identifier: GPL-3.0-or-later
// Narrow spectral lines that both channels hear (mains hum and its
// harmonics, a pump's or a transformer's tone): they correlate at their own
// delay, often zero, and can outweigh the broad noise of a leak. Found in
// the accumulated channel spectra, they are left out of the band as the
// user leaves out a band by hand.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dsp/dsp_state.h"
#include "records/records.h"

namespace lc {

// A line stands this many times above the local median of both spectra.
inline constexpr double kLineExcess = 8.0;

struct SpectralLine {
    uint32_t first = 0, last = 0;  // bins left out (the main and first side lobes), inclusive
    double excess = 0;             // the weaker channel's peak over its local median
    uint32_t peak = 0;             // the line's top
};

// Lines of both spectra (N/2 + 1 bins each) within bins [lo, hi), strongest
// first. A line is as narrow as a pure tone in a block (half its power
// within a few bins) and reaches kLineExcess in both channels at the same
// bin; its main lobe and first side lobes (a few bins either side) are what
// is left out.
std::vector<SpectralLine> commonLines(std::span<const float> spectrum1, std::span<const float> spectrum2, uint32_t lo,
                                      uint32_t hi);

// Takes the lines' leakage off the accumulated cross spectrum of `st`: a
// block without a data window spreads a tone over the whole spectrum,
// falling off only with the square of the distance, which outweighs a
// leak's noise far from a strong tone. Each tone's frequency and cross
// spectrum are fitted over its main lobe and its pattern taken off every
// bin. The channel spectra keep the tones' power, so the TOP weighting and
// the coherence count it as noise.
void cancelLines(DspState& st, const TParameterStruct& pa, const std::vector<SpectralLine>& lines);

// Adds the strongest `lines` to the excluded bands of `pa` (at most 9
// bands in all); returns how many were added.
int excludeLines(TParameterStruct& pa, const std::vector<SpectralLine>& lines);

}  // namespace lc
