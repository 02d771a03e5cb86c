// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the cross spectrum's phase is that of a pure delay. A leak heard
// through two equal sensors on a pipe of one velocity gives a phase that
// falls linearly with frequency through zero; a dispersive pipe (plastic),
// sensors of different kinds (a geophone against a hydrophone: 90 degrees)
// or a mounted resonance bend it, and the correlation's carrier then slips
// under its envelope: the carrier's peak is off the delay by more than its
// own scatter, the same way on every run. The band is cut into sub-bands;
// their phases, turned to the found delay, are fitted against frequency.
#pragma once

#include "dsp/dsp_state.h"
#include "dsp/spectral_evidence.h"

namespace lc {

// Sub-bands the band is cut into, and the fewest that must carry a phase.
inline constexpr std::size_t kPhaseSubBands = 8;
inline constexpr std::size_t kPhaseSubBandsNeeded = 4;
// A bend is significant at this many of its standard deviations.
inline constexpr double kPhaseBendDeviations = 4.0;
// A constant phase this far from zero (radians) bends the carrier visibly.
inline constexpr double kPhaseOffsetRadians = 0.4;

// The carrier's error on a bent phase runs up to about twice the spread
// the fit measures (a resonance's phase swings within a sub-band): the ±
// takes the spread at this scale. Set on the training half of the
// generated scenes of real pipes' physics.
inline constexpr double kPhaseSpreadScale = 2.0;

struct PhaseLinearity {
    bool measured = false;         // enough sub-bands stand above their noise
    std::size_t subBands = 0;      // those used
    double groupDelaySamples = 0;  // the delay the phase slope gives (index minus zero delay)
    double groupSigmaSamples = 0;  // its one standard deviation
    double phaseOffset = 0;        // the phase at zero frequency of the line, radians in (-pi, pi]
    double offsetSigma = 0;
    double bendDeviations = 0;  // the fit's quadratic term over its standard deviation
    double spreadSamples = 0;   // how far the delays across the band disagree with the carrier's
    double centreOmega = 0;     // the band's centre, radians per sample
    bool nonlinear = false;
};

// The peak's band is turned half a cycle: the line's phase at zero
// frequency lies near pi, clearly. The peak is then a side lobe of a peak of
// the other polarity at the envelope's delay (a narrow band's minimum and
// maximum stand nearly as high).
bool turnedOver(const PhaseLinearity& phase);

// The phase of the band of `turns` (TOP weighted when `top`) turned to
// its delay, for `passes` passes.
PhaseLinearity phaseLinearity(const DspState& st, bool top, const BandTurns& turns, double passes);

}  // namespace lc
