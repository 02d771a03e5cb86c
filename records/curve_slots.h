// SPDX-License-Identifier: GPL-3.0-or-later
// The six curves of the measurement frame as one table: each curve's record,
// its data and the option byte that shows it, so that code loops over the
// curves instead of naming them one by one.
#pragma once

#include <span>
#include <vector>

#include "records/records.h"
#include "records/spectrum_buffers.h"

namespace lc {

struct CurveSlot {
    TKurvenStruct ProgramRecords::*curve;
    std::vector<float> SpectrumBuffers::*data;
    int showByte;   // steuer::kShow...: 1 while the curve is shown
    bool spectrum;  // a frequency curve, with the spectrum fields of the view state
};

// In the order of the show bytes: correlation, TOP, then the four frequency
// curves in the order of steuer::FrequencyPlot.
inline constexpr CurveSlot kCurveSlots[6] = {
    {&ProgramRecords::KkkfS, &SpectrumBuffers::fkor, steuer::kShowCorrelation, false},
    {&ProgramRecords::KtopS, &SpectrumBuffers::fkortop, steuer::kShowTop, false},
    {&ProgramRecords::KkohaeS, &SpectrumBuffers::fkohaerenz, steuer::kShowCoherence, true},
    {&ProgramRecords::KkreuzS, &SpectrumBuffers::fspec12betrag, steuer::kShowCrossSpectrum, true},
    {&ProgramRecords::Kspec1S, &SpectrumBuffers::fspec1, steuer::kShowSpectrum1, true},
    {&ProgramRecords::Kspec2S, &SpectrumBuffers::fspec2, steuer::kShowSpectrum2, true},
};

// The four frequency curves; index = steuer::FrequencyPlot.
inline constexpr std::span<const CurveSlot, 4> kFrequencyCurves = std::span(kCurveSlots).subspan<2, 4>();

// The curves the frequency analysis shows while it searches: the
// correlation and the coherence, nothing else.
inline void showAnalysisCurves(TParameterStruct& pa) {
    for (const CurveSlot& slot : kCurveSlots) pa.ucsteuer[slot.showByte] = 0;
    pa.ucsteuer[steuer::kShowCorrelation] = 1;
    pa.ucsteuer[steuer::kShowCoherence] = 1;
}

}  // namespace lc
