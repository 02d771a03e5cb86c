// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/fine_peak.h"

#include <algorithm>

#include "dsp/pipe_velocity.h"
#include "records/steuer.h"

namespace lc {

// Turns the peak of the displayed curve into a sub-sample delay with its spread, and that delay
// into a position budget. shownPositionBudget picks the recorded peak or cursor index and hands it
// to finePeak, which refines it on the span from shownCurve. That span points into a vector owned
// by st, so it holds only until the vector is resized or destroyed.
std::span<const float> shownCurve(const DspState& st, const TParameterStruct& pa) {
    const std::vector<float>& shown = pa.ucsteuer[steuer::kResultCurve] == 1 ? st.fkortop : st.fkor;
    return {shown.data(), std::min<std::size_t>(pa.uiberechpkte / 2, shown.size())};
}

FinePeak finePeak(const DspState& st, const TParameterStruct& pa, int32_t peakIndex, const PassGroups* groups) {
    FinePeak f;
    const bool top = pa.ucsteuer[steuer::kResultCurve] == 1;
    f.precision = peakPrecision(shownCurve(st, pa), peakIndex);
    f.passes = effectivePasses(pa, st.fmitkor);
    // Sample uiberechsegd4 is delay zero: with 1024 there, a refined position of 1030.25 gives
    // 6.25 samples times fzeitinc. Subtracting in double before narrowing to float keeps the
    // fraction.
    const double zero = pa.uiberechsegd4;
    // The coherence and the spread turn the band's bins by the same delay.
    f.turns = bandTurns(st, pa, f.precision.position - zero);
    if (f.precision.flat) return f;
    f.delaySeconds = float(f.precision.position - zero) * pa.fzeitinc;
    f.sigmaSeconds = float(peakPositionSigma(st, pa, top, f.precision, f.passes, groups, f.turns)) * pa.fzeitinc;
    return f;
}

std::optional<PositionBudget> shownPositionBudget(const DspState& st, const TParameterStruct& pa,
                                                  const TErgebnisStruct& er, const PositionBudgetInputs& inputs) {
    // Must come first, because the kind and variant taken from ucsteuer index the result tables
    // below.
    if (!steuer::resultSlotValid(pa.ucsteuer)) return std::nullopt;
    const int k = steuer::kindIndex(pa.ucsteuer), v = steuer::variantIndex(pa.ucsteuer);
    const bool atCursor = pa.ucsteuer[steuer::kResultAtCursor] != 0;
    const FinePeak f = finePeak(st, pa, atCursor ? er.ikkfdeltc[k][v] : er.ikkfdelth[k][v]);
    if (f.precision.flat) return std::nullopt;
    const float delayTerm = positionUncertainty(pa, f.delaySeconds, f.sigmaSeconds);
    return positionBudget(pa, f.delaySeconds, delayTerm, inputs);
}

PositionBudgetInputs storedBudgetInputs(const TParameterStruct& pa, double waterTemperatureC) {
    PositionBudgetInputs in;
    const std::optional<Fluid> w = water(waterTemperatureC);
    // The fallback is dereferenced unchecked, so kDefaultWaterTemperatureC must stay a temperature
    // for which water() returns a fluid.
    in.velocityRelative = recordVelocityUncertainties(pa, w ? *w : *water(kDefaultWaterTemperatureC));
    return in;
}

}  // namespace lc
