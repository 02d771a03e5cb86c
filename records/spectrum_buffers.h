// SPDX-License-Identifier: GPL-3.0-or-later
// The accumulated spectra and the correlation arrays: part of the program
// state, sized only by the measurement set-up, read by the curves and the
// printout.
#pragma once

#include <cstdint>
#include <vector>

#include "records/placed_allocator.h"

namespace lc {

struct SpectrumBuffers {
    std::vector<int32_t> ikor, ikortop, ispec1, ispec2;
    std::vector<int32_t> ispec12real, ispec12imag, ispec12betrag, ikohaerenz;
    // N + 1: the real and imaginary parts of the transforms, placed so the
    // transform finds them well apart.
    using TransformBuffer = std::vector<float, PlacedAllocator<float>>;
    TransformBuffer freal1{PlacedAllocator<float>(0)}, freal2{PlacedAllocator<float>(832)};
    std::vector<float> fspec1, fspec2;                           // (N/2 + 1) * S
    std::vector<float> fspec12real, fspec12imag, fspec12betrag;  // (N/2 + 1) * S
    std::vector<float> fkohaerenz;                               // (N/2 + 1) * S
    std::vector<float> fkor, fkortop;                            // (N/2 + 1) * S
};

}  // namespace lc
