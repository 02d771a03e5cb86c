// Narrow spectral lines that both channels hear (mains hum and its
// harmonics, a pump's or a transformer's tone): they correlate at their own
// delay, often zero, and can outweigh the broad noise of a leak. Found in
// the accumulated channel spectra, they are left out of the band as the
// user leaves out a band by hand.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/records.h"

namespace lc {

// A line stands this many times above the local median of both spectra.
inline constexpr double kLineExcess = 8.0;

struct SpectralLine {
    uint32_t first = 0, last = 0;  // bins left out, inclusive
    double excess = 0;             // the weaker channel's peak over its local median
};

// Lines of both spectra (N/2 + 1 bins each) within bins [lo, hi), strongest
// first. A line is as narrow as a pure tone in a block (half its power
// within a few bins) and reaches kLineExcess in both channels at the same
// bin; it is left out as far as either spectrum stays above twice its floor
// around the line (its leakage falls off slowly in a block without a data
// window), and one bin more.
std::vector<SpectralLine> commonLines(std::span<const float> spectrum1, std::span<const float> spectrum2, uint32_t lo,
                                      uint32_t hi);

// Adds the strongest `lines` to the excluded bands of `pa` (at most 9
// bands in all); returns how many were added.
int excludeLines(TParameterStruct& pa, const std::vector<SpectralLine>& lines);

}  // namespace lc
