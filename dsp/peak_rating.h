// SPDX-License-Identifier: GPL-3.0-or-later
// The list of local maxima of a curve and the rating of a correlation
// function built on it, used by the automatic frequency analysis.
#pragma once

#include <cstdint>

#include "records/records.h"
#include "dsp/analysis_scalars.h"

namespace lc {

// Capacity of a peak list: element 0 holds the count, at most 200 maxima.
inline constexpr int kPeakListSize = 201;
inline constexpr int kMaxPeaks = kPeakListSize - 1;

// Cuts [ianf, iend) of ffunction into blocks of istauch samples, finds the
// blocks that are local maxima and lists them in descending order:
// fmaxwerte[0] / iadrwerte[0] = count n, elements 1..n the values and their
// absolute indices. Both lists must hold kPeakListSize elements.
void maxarrayberech(int32_t ianf, int32_t iend, int32_t istauch, const float* ffunction, float* fmaxwerte,
                    int32_t* iadrwerte);

// Rates the correlation function whose peak list is in st.fmawe/st.iadrmawe
// into st.fbewertkkf.
void bewertkkf(AnalysisScalars& st, TParameterStruct& pa);

// Keeps the better of two rating vectors (30 values) in fa1: returns 2 when
// fa2 scored higher and was copied, 1 otherwise (ties keep fa1).
int bewertvergleich(float* fa1, const float* fa2);

}  // namespace lc
