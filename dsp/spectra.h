// SPDX-License-Identifier: GPL-3.0-or-later
// Block preparation, the transform of one pass and the accumulated spectra.
//
// One pass: the acquisition leaves a block in ikanal1/ikanal2 and the block
// means; datwan turns them into zero-padded float sequences in freal1/freal2;
// fftloop transforms both with one complex FFT and adds the pass to
// fspec1, fspec2, fspec12real and fspec12imag.
#pragma once

#include <cstdint>

#include "dsp/dsp_state.h"

namespace lc {

// fr[i] = ik[uianfang + i] - fmit for i = 0 .. uiende - uianfang - 1.
void datinreal(uint32_t uianfang, uint32_t uiende, float fmit, const int32_t* ik, float* fr);

// datwan ("Daten wandeln"): fills freal1/freal2 from the channel blocks as the correlation kind
// pa.ucsteuer[steuer::kKind] asks: the first N/2 samples minus the block mean, then N/2
// zeros, so the correlation has no wrap-around for lags up to N/2.
void datwan(DspState& st, TParameterStruct& pa);

// Transforms the prepared pair, clears everything at or below 5 Hz, separates
// the two channel spectra, refers them to the amplifier input and adds them
// to the accumulated spectra (summed, or exponentially averaged with
// st.fmitkor when pa.ucsteuer[steuer::kCombination] = steuer::kCombineAverage).
void fftloop(DspState& st, TParameterStruct& pa);

// datwan and fftloop of one pass, to the same bit, without writing the
// padding: the transform takes the upper halves of freal1/freal2 as zeros.
void transformPass(DspState& st, TParameterStruct& pa);

// Magnitude of the accumulated cross spectrum (fspec12betrag), the coherence
// (fkohaerenz and a copy in freal1) and the display maxima of the coherence,
// cross-spectrum and channel-spectrum curves.
void kohaerenz(DspState& st, TParameterStruct& pa);

}  // namespace lc
