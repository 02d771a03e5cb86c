// SPDX-License-Identifier: GPL-3.0-or-later
// What the accumulated spectra say about a correlation result: how far the
// peak of the curve moves from one set of passes to the next (from the
// coherence of every bin of the band), and whether the band holds a signal
// common to both channels at all.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/dsp_state.h"
#include "dsp/pass_groups.h"
#include "dsp/peak_precision.h"

namespace lc {

// Passes the accumulated spectra stand for: the passes summed, or what the
// exponential average with `weight` keeps of them.
double effectivePasses(const TParameterStruct& pa, double weight);

// The bins of the band of `pa` (without its excluded bands and bins without
// power in both channels) with their band-window weights and each bin's
// rotation e^{i w_b t} by one delay t (in samples). The coherence, the
// spread and the jackknife of one peak all turn the same bins by the same
// delay: computed once, a sine and a cosine per bin. An inverted result
// (sensors of opposite polarity) is the peak of the negated curve: its
// weights carry the sign.
struct BandTurns {
    double delaySamples = 0;
    double polarity = 1;  // -1: the peak is a minimum of the curve
    std::vector<uint32_t> bin;
    std::vector<double> weight;  // band window, times the polarity
    std::vector<double> omega;   // 2 pi b / N
    std::vector<double> c, s;    // cos and sin of omega * delaySamples
    std::size_t size() const { return bin.size(); }
    bool empty() const { return bin.empty(); }
};
BandTurns bandTurns(const DspState& st, const TParameterStruct& pa, double delaySamples, double polarity = 1.0);

// One standard deviation, in samples, of the peak position of the curve
// evaluated from the band of `pa` (its band window and excluded bands, TOP
// weighted when `top`) at `delaySamples` (index minus zero delay), for
// `passes` passes. A bin's cross spectrum scatters across its phase by
// S1 S2 (1 - coherence) / (2 passes); that moves the slope of the curve at
// the peak, whose curvature is the band's own. Infinity when the curve has
// no curvature there (no band, no signal).
double coherenceDelaySigma(const DspState& st, const TParameterStruct& pa, bool top, double delaySamples,
                           double passes);
double coherenceDelaySigma(const DspState& st, const TParameterStruct& pa, bool top, const BandTurns& turns,
                           double passes);

// The same from the run's own scatter: the peak's shift when one group of
// passes is left out, for each group in turn (a jackknife, linearised at
// the peak: the slope and the curvature of the curve are sums over the
// bins). Infinity without usable groups.
double jackknifeDelaySigma(const DspState& st, const TParameterStruct& pa, bool top, double delaySamples,
                           const PassGroups& groups);
double jackknifeDelaySigma(const DspState& st, const TParameterStruct& pa, bool top, const BandTurns& turns,
                           const PassGroups& groups);

// The one-sigma uncertainty of the interpolated peak `p` of the curve of
// `pa` (TOP when `top`), in samples: the larger of the coherence bound and
// the jackknife over `groups` (when given and usable), never below what the
// interpolation resolves; the curve's own noise estimate of `p` where the
// band gives no curvature.
double peakPositionSigma(const DspState& st, const TParameterStruct& pa, bool top, const PeakPrecision& p,
                         double passes, const PassGroups* groups = nullptr);
// The same with the bins already turned to the peak's delay
// (p.position - pa.uiberechsegd4).
double peakPositionSigma(const DspState& st, const TParameterStruct& pa, bool top, const PeakPrecision& p,
                         double passes, const PassGroups* groups, const BandTurns& turns);

struct BandCoherence {
    double mean = 0;         // mean coherence over the band
    double noiseLevel = 0;   // what independent noise gives for the passes
    double atPeak = 0;       // mean complex coherence turned to the peak's delay
    double atPeakNoise = 0;  // its standard deviation for independent noise
    bool coherent = false;   // the band rises clearly above independent noise
};

// The coherence of the band of `pa` (without its excluded bands) against
// what independent noise gives for `passes` passes. Coherent when the band's
// complex coherence, turned to the peak at `delaySamples` (index minus zero
// delay), lies clearly above what noise gives at the highest of all lags,
// or when the whole band or a stretch of it has a mean coherence clearly
// above 1 / passes (a narrow band of strong coherence).
BandCoherence bandCoherence(const DspState& st, const TParameterStruct& pa, double passes, double delaySamples);
BandCoherence bandCoherence(const DspState& st, const TParameterStruct& pa, double passes, const BandTurns& turns);

}  // namespace lc
