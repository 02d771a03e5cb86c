// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/shown_position_budget.h"

#include <algorithm>
#include <span>

#include "dsp/peak_precision.h"
#include "dsp/pipe_velocity.h"
#include "dsp/spectral_evidence.h"
#include "records/steuer.h"

namespace lc {

// Finds the displayed peak or the cursor's position on the chosen correlation curve, estimates how
// far its delay scatters, and passes both to positionBudget() in seconds and metres. An invalid
// result slot or a flat peak gives no budget. storedBudgetInputs() supplies the velocity and
// length uncertainties when the user has given none.
std::optional<PositionBudget> shownPositionBudget(const DspState& st, const TParameterStruct& pa,
                                                  const TErgebnisStruct& er, const PositionBudgetInputs& inputs) {
    if (!steuer::resultSlotValid(pa.ucsteuer)) return std::nullopt;
    const int k = steuer::kindIndex(pa.ucsteuer), v = steuer::variantIndex(pa.ucsteuer);
    const bool top = pa.ucsteuer[steuer::kResultCurve] == steuer::kCurveTop;
    const bool atCursor = pa.ucsteuer[steuer::kResultAtCursor] != 0;
    // The indices the peak search covers: 0 .. N/2 - 1.
    const std::vector<float>& shown = top ? st.fkortop : st.fkor;
    const std::span<const float> curve(shown.data(), std::min<std::size_t>(pa.uiberechpkte / 2, shown.size()));
    const PeakPrecision p = peakPrecision(curve, atCursor ? er.ikkfdeltc[k][v] : er.ikkfdelth[k][v]);
    if (p.flat) return std::nullopt;
    const double zero = pa.uiberechsegd4;
    // Positions are curve indices and `zero` is the index of no delay: 1030.5 against 1024 is 6.5
    // samples. The turns are built once for that delay and handed on.
    const BandTurns turns = bandTurns(st, pa, p.position - zero);
    const double sigma = peakPositionSigma(st, pa, top, p, effectivePasses(pa, st.fmitkor), nullptr, turns);
    const float delay = float(p.position - zero) * pa.fzeitinc;
    return positionBudget(pa, delay, positionUncertainty(pa, delay, float(sigma) * pa.fzeitinc), inputs);
}

PositionBudgetInputs storedBudgetInputs(const TParameterStruct& pa, double waterTemperatureC) {
    PositionBudgetInputs in;
    const std::optional<Fluid> w = water(waterTemperatureC);
    // A temperature outside the table falls back to the default one, which the table therefore has
    // to cover.
    in.velocityRelative = recordVelocityUncertainties(pa, w ? *w : *water(kDefaultWaterTemperatureC));
    return in;
}

}  // namespace lc
