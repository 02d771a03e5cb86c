// SPDX-License-Identifier: GPL-3.0-or-later
// The correlation function and the TOP function from the accumulated cross
// spectrum: band limits, Hanning band window, excluded bands, the TOP
// weighting, the inverse transform with its lag window, the highest peak,
// its delay.
#pragma once

#include <cstdint>
#include <span>

#include "dsp/dsp_state.h"

namespace lc {

// kkfberech ("KKF berechnen", KKF the cross-correlation function): evaluates
// the correlation function (pa.ucsteuer[steuer::kShowCorrelation] = 1) and/or the TOP
// function (pa.ucsteuer[steuer::kShowTop] = 1) and records their peaks in er.
void kkfberech(DspState& st, TParameterStruct& pa, TErgebnisStruct& er);

// kkfbekur ("KKF berechnen, Kurve"), one curve: weighted band spectrum, inverse transform, lag window, peak
// and delay. kS is KkkfS or KtopS, fko its values (N/2 + 1); iko is left to
// the drawing.
void kkfbekur(DspState& st, TParameterStruct& pa, TKurvenStruct& kS, TErgebnisStruct& er, std::span<int32_t> iko,
              std::span<float> fko);

// Refreshes magnitude and coherence, then writes the Hermitian, band-limited,
// weighted cross spectrum of the curve pa.ucsteuer[steuer::kResultCurve] selects into
// freal1/freal2.
void dissipation(DspState& st, TParameterStruct& pa, TKurvenStruct& kS);

// paraergeb ("Parameter → Ergebnis"): records index iadr and its delay as the peak (ucmacu = 0) or the cursor
// (ucmacu = 1) of the current kind and variant, with the three-point copies;
// sets kS.icurs = iadr.
void paraergeb(uint8_t ucmacu, int32_t iadr, TParameterStruct& pa, TErgebnisStruct& er, TKurvenStruct& kS);

// erku ("Ergebnis → Kurve"): puts the curve cursor on the recorded peak or cursor index of the
// correlation function (uckkftop = 0) or the TOP function.
void erku(uint8_t uckkftop, TParameterStruct& pa, TErgebnisStruct& er, TKurvenStruct& kS);

}  // namespace lc
