// The accumulated spectra and the correlation arrays: part of the program
// state, sized only by the measurement set-up, read by the curves and the
// printout.
#pragma once

#include <cstdint>
#include <vector>

namespace lc {

struct SpectrumBuffers {
    std::vector<int32_t> ikor, ikortop, ispec1, ispec2;
    std::vector<int32_t> ispec12real, ispec12imag, ispec12betrag, ikohaerenz;
    std::vector<float> freal1, freal2;                           // N + 1
    std::vector<float> fspec1, fspec2;                           // (N/2 + 1) * S
    std::vector<float> fspec12real, fspec12imag, fspec12betrag;  // (N/2 + 1) * S
    std::vector<float> fkohaerenz;                               // (N/2 + 1) * S
    std::vector<float> fkor, fkortop;                            // (N/2 + 1) * S
};

}  // namespace lc
