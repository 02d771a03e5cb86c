// The six curves of the measurement frame as one table: each curve's record,
// its data and the option byte that shows it, so that code loops over the
// curves instead of naming them one by one.
#pragma once

#include <span>
#include <vector>

#include "app/program_state.h"

namespace lc {

struct CurveSlot {
    TKurvenStruct ProgramState::*curve;
    std::vector<float> ProgramState::*data;
    int showByte;   // steuer::kShow...: 1 while the curve is shown
    bool spectrum;  // a frequency curve, with the spectrum fields of the view state
};

// In the order of the show bytes: correlation, TOP, then the four frequency
// curves in the order of steuer::FrequencyPlot.
inline constexpr CurveSlot kCurveSlots[6] = {
    {&ProgramState::KkkfS, &ProgramState::fkor, steuer::kShowCorrelation, false},
    {&ProgramState::KtopS, &ProgramState::fkortop, steuer::kShowTop, false},
    {&ProgramState::KkohaeS, &ProgramState::fkohaerenz, steuer::kShowCoherence, true},
    {&ProgramState::KkreuzS, &ProgramState::fspec12betrag, steuer::kShowCrossSpectrum, true},
    {&ProgramState::Kspec1S, &ProgramState::fspec1, steuer::kShowSpectrum1, true},
    {&ProgramState::Kspec2S, &ProgramState::fspec2, steuer::kShowSpectrum2, true},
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
