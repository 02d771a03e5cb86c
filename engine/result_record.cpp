// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/result_record.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>

#include "app/measurement_io.h"
#include "dsp/leak_position.h"
#include "dsp/peak_precision.h"
#include "dsp/phase_linearity.h"
#include "dsp/spectral_evidence.h"
#include "dsp/stretch_peaks.h"
#include "dsp/stretch_search.h"
#include "records/steuer.h"

namespace lc::engine {
namespace {

// Peaks the result lists within the stretch.
constexpr std::size_t kListedPeaks = 3;
// The correlation and the TOP function disagree when their peaks place the
// leak more than this fraction of the stretch apart.
constexpr double kCurvesApartFraction = 0.01;
constexpr float kNotFinite = std::numeric_limits<float>::quiet_NaN();

// Record fields are packed: values are copied out, never referenced.
VariantResult variantOf(const TErgebnisStruct& er, int k, int v) {
    return VariantResult{
        er.ikkfdelth[k][v], er.fkkfdelth[k][v], er.fd1h[k][v], er.fd2h[k][v], {er.fugr[k][v], er.fogr[k][v]}};
}

AnalysisResult analysisOf(const ProgramState& st) {
    const TParameterStruct& pa = st.parameterStruct;
    const float* best = st.fbewertkkfopt;
    AnalysisResult a;
    for (int e = 18; e <= 20; ++e) {
        const float delay = (best[e] - float(pa.uiberechsegd4)) * pa.fzeitinc;
        a.positions_m[std::size_t(e - 18)] = leakposition(pa, delay).fd1;
    }
    a.curve = int(best[9]);
    a.window = int(best[10]);
    a.bandBins = {int(best[11]), int(best[12])};
    a.quality = {best[bewert::kScore1], best[bewert::kScore2], best[bewert::kScore3]};
    return a;
}

// The stretch's travel time in samples; not finite without a usable stretch.
double reachSamples(const TParameterStruct& pa) {
    if (!(pa.fzeitinc > 0.0f) || !std::isfinite(pa.fgeslaufzeit)) return std::numeric_limits<double>::quiet_NaN();
    return double(pa.fgeslaufzeit) / double(pa.fzeitinc);
}

// The highest peaks of the (signed) curve the search ran on, within the
// delays the stretch allows.
std::vector<PeakResult> stretchPeaks(const TParameterStruct& pa, std::span<const float> curve) {
    std::vector<PeakResult> list;
    const double reach = reachSamples(pa);
    if (!std::isfinite(reach)) return list;
    const auto zero = int32_t(pa.uiberechsegd4);
    const int32_t first = stretchFirst(curve, zero, reach), last = stretchLast(curve, zero, reach);
    for (const CurvePeak& peak : highestPeaks(curve, first, last, kListedPeaks)) {
        const float delay = float(peak.position - double(zero)) * pa.fzeitinc;
        const LeakPosition at = leakposition(pa, delay);
        list.push_back(PeakResult{peak.index, delay, at.fd1, at.fd2, float(peak.relativeHeight)});
    }
    return list;
}

}  // namespace

Result resultRecord(const ProgramState& st, bool analysisRan) {
    const TParameterStruct& pa = st.parameterStruct;
    const TErgebnisStruct& er = st.ergebnisStruct;
    const int k = steuer::kindIndex(pa.ucsteuer), v = steuer::variantIndex(pa.ucsteuer);
    const int n = steuer::sectionIndex(pa.ucsteuer);
    Result r;
    r.sampling_hz = pa.frechfreq;
    r.board_hz = pa.fabtastfrequenz;
    r.fftPoints = pa.uiberechpkte;
    r.passes = pa.imittelungen;
    r.kind = k;
    for (int s = 0; s <= n; ++s) r.sections.push_back(Section{pa.flaenge[s][n][k], pa.fvschall[s][n][k]});
    r.stretch_m = pa.flae[n][n][k];
    r.transit_s = pa.fgeslaufzeit;
    r.curveOption = pa.ucsteuer[steuer::kResultCurve];
    r.windowOption = pa.ucsteuer[steuer::kWindow];
    r.band_hz = {er.fugr[k][v], er.fogr[k][v]};
    r.bandBins = {pa.iculispec, pa.icurespec};
    r.zeroDelayIndex = pa.uiberechsegd4;
    r.shown = variantOf(er, k, v);
    for (int i = 0; i < 4; ++i) r.variants[std::size_t(i)] = variantOf(er, k, i);
    if (analysisRan) r.analysis = analysisOf(st);
    return r;
}

std::vector<SpectralLine> excludeCommonLines(ProgramState& st) {
    TParameterStruct& pa = st.parameterStruct;
    const std::size_t bins = std::size_t(pa.uiberechpkte / 2) + 1;
    if (st.fspec1.size() < bins || st.fspec2.size() < bins) return {};
    const auto clampBin = [&](int32_t b) { return uint32_t(std::clamp<int32_t>(b, 0, int32_t(bins - 1))); };
    const uint32_t lo = clampBin(pa.iculispec), hi = std::max(lo, clampBin(pa.icurespec));
    std::vector<SpectralLine> lines = commonLines(std::span<const float>(st.fspec1.data(), bins),
                                                  std::span<const float>(st.fspec2.data(), bins), lo, hi);
    lines.resize(std::size_t(excludeLines(pa, lines)));
    if (!lines.empty()) recomputeMeasurement(st);
    return lines;
}

std::vector<std::array<float, 2>> linesInHz(const TParameterStruct& pa, const std::vector<SpectralLine>& lines) {
    std::vector<std::array<float, 2>> hz;
    for (const SpectralLine& line : lines)
        hz.push_back({float(line.first) * pa.ffreqinc, float(line.last) * pa.ffreqinc});
    return hz;
}

PrecisionResult peakPrecisionOf(const ProgramState& st, const PassGroups* groups) {
    const TParameterStruct& pa = st.parameterStruct;
    const TErgebnisStruct& er = st.ergebnisStruct;
    const int k = steuer::kindIndex(pa.ucsteuer), v = steuer::variantIndex(pa.ucsteuer);
    const bool top = pa.ucsteuer[steuer::kResultCurve] == 1;
    const std::vector<float>& shown = top ? st.fkortop : st.fkor;
    // The indices the peak search covers: 0 .. N/2 - 1.
    const std::size_t points = std::min<std::size_t>(pa.uiberechpkte / 2, shown.size());
    const std::span<const float> curve(shown.data(), points);
    // The leak's peak within the stretch, on the inverted curve when the
    // sensors are of opposite polarity; the system's own peak where the
    // stretch gives no search.
    const double reach = reachSamples(pa);
    const StretchSearch search = std::isfinite(reach) ? searchStretch(curve, int32_t(pa.uiberechsegd4), reach)
                                                      : StretchSearch{};
    std::vector<float> negated;
    if (search.found && search.inverted) negated = invertedCurve(curve);
    std::span<const float> signedCurve = negated.empty() ? curve : std::span<const float>(negated);
    int32_t peakIndex = search.found ? search.index : er.ikkfdelth[k][v];
    PeakPrecision p = search.found ? peakPrecision(signedCurve, peakIndex, search.baseline)
                                   : peakPrecision(signedCurve, peakIndex);
    const double passes = effectivePasses(pa, st.fmitkor);
    const double zero = pa.uiberechsegd4;
    // The coherence, the spread and the phase turn the band's bins by the
    // same delay.
    BandTurns turns = bandTurns(st, pa, p.position - zero, negated.empty() ? 1.0 : -1.0);
    PhaseLinearity phase = p.flat ? PhaseLinearity{} : phaseLinearity(st, top, turns, passes);
    // Where the curve's extremes stand nearly alike the phase tells the
    // polarity: a peak turned half a cycle is a side lobe of the other
    // polarity's peak, which stands within a cycle of the envelope's delay.
    if (search.found && search.sourceBeyondSensor == 0 && turnedOver(phase) && phase.centreOmega > 0.0) {
        negated = negated.empty() ? invertedCurve(curve) : std::vector<float>{};
        signedCurve = negated.empty() ? curve : std::span<const float>(negated);
        const double period = 2.0 * std::numbers::pi / phase.centreOmega;
        peakIndex = highestNear(signedCurve, zero + phase.groupDelaySamples, 0.75 * period,
                                stretchFirst(curve, int32_t(zero), reach), stretchLast(curve, int32_t(zero), reach));
        p = peakPrecision(signedCurve, peakIndex);
        turns = bandTurns(st, pa, p.position - zero, negated.empty() ? 1.0 : -1.0);
        phase = p.flat ? PhaseLinearity{} : phaseLinearity(st, top, turns, passes);
    }
    const BandCoherence coherence = bandCoherence(st, pa, passes, turns);
    PrecisionResult r;
    r.phaseNonlinear = phase.nonlinear;
    r.cycleAmbiguous = !p.flat && p.cycleAmbiguous;
    r.correlationFlat = p.flat;
    r.noCoherentSignal = !p.flat && !coherence.coherent;
    if (p.flat) {
        r.delayFine_s = r.distanceCh1Fine_m = r.distanceCh2Fine_m = r.distanceUncertainty_m = kNotFinite;
    } else {
        const float delay = float(p.position - zero) * pa.fzeitinc;
        const LeakPosition at = leakposition(pa, delay);
        double sigma = peakPositionSigma(st, pa, top, p, passes, groups, turns);
        // Where the phase is not that of a pure delay, the carrier's peak is
        // off the delay by up to about twice what the delays across the band
        // disagree: the ± takes that in. (The envelope's delay placed the
        // leak no better on the generated scenes.)
        if (phase.nonlinear) sigma = std::hypot(sigma, kPhaseSpreadScale * phase.spreadSamples);
        r.delayFine_s = delay;
        r.distanceCh1Fine_m = at.fd1;
        r.distanceCh2Fine_m = at.fd2;
        r.distanceUncertainty_m = positionUncertainty(pa, delay, float(sigma) * pa.fzeitinc);
    }
    // The system's own peak, the highest of the whole curve, lies where no
    // point of the pipe can give it.
    r.outsideStretch = !p.flat && std::fabs(double(er.fkkfdelth[k][v])) > double(pa.fgeslaufzeit) + double(pa.fzeitinc);
    // Both curves come from the same spectra: when the correlation and the
    // TOP function put the leak's peak more than 1 % of the stretch apart,
    // the result depends on the weighting (a tone's remains, a narrow band
    // that outweighs the rest) and is no more than one of two guesses. The
    // other curve needs a search of its own only where the stretch's search
    // moved the shown peak or the other's own peak lies beyond the stretch;
    // elsewhere both searches find the curves' own peaks.
    const int corrVariant = v % 2, topVariant = corrVariant + 2;
    double apart = std::fabs(double(er.fkkfdelth[k][corrVariant]) - double(er.fkkfdelth[k][topVariant]));
    const double limit = double(pa.fgeslaufzeit) + kStretchSearchMarginSamples * double(pa.fzeitinc);
    const int otherVariant = top ? corrVariant : topVariant;
    const bool moved = peakIndex != er.ikkfdelth[k][v] || !negated.empty();
    const std::vector<float>& other = top ? st.fkor : st.fkortop;
    if (search.found && other.size() >= points && (moved || std::fabs(double(er.fkkfdelth[k][otherVariant])) > limit)) {
        const StretchSearch otherSearch = searchStretch(std::span<const float>(other.data(), points), int32_t(zero),
                                                        reach);
        if (otherSearch.found) apart = double(std::abs(peakIndex - otherSearch.index)) * double(pa.fzeitinc);
    }
    r.curvesDisagree = !p.flat && apart > std::max(kCurvesApartFraction * double(pa.fgeslaufzeit) * 2.0,
                                                   1.5 * double(pa.fzeitinc));
    r.peakAmbiguous = p.ambiguous || r.noCoherentSignal || r.curvesDisagree;
    r.secondPeakRatio = p.flat ? kNotFinite : float(p.secondPeakRatio);
    r.polarityInverted = !p.flat && !negated.empty();
    r.sourceBeyondSensor = p.flat ? 0 : search.sourceBeyondSensor;
    r.bandCoherence = BandCoherenceResult{float(coherence.mean), float(coherence.noiseLevel), float(coherence.atPeak),
                                          float(coherence.atPeakNoise)};
    if (!p.flat) r.peaks = stretchPeaks(pa, signedCurve);
    return r;
}

std::optional<UncertaintyBudget> uncertaintyBudget(const TParameterStruct& pa, const PrecisionResult& p,
                                                   const PositionBudgetInputs& inputs) {
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    UncertaintyBudget u{kNone, kNone, kNone, kNone};
    if (std::isfinite(p.delayFine_s) && std::isfinite(p.distanceUncertainty_m)) {
        // The delay's term as the result prints it (nine digits), so that the
        // total adds up from the printed terms.
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", double(p.distanceUncertainty_m));
        const PositionBudget b = positionBudget(pa, p.delayFine_s, std::strtod(text, nullptr), inputs);
        u = UncertaintyBudget{float(b.delay_m), float(b.velocity_m), float(b.length_m), float(b.total_m)};
    }
    return u;
}

}  // namespace lc::engine
