// SPDX-License-Identifier: GPL-3.0-or-later
// The result record of an evaluation: what the shown kind and variant
// found, the four variants, and what the evaluation adds on top of the
// system's own result. Plain values, no state: the command line writes its
// JSON and its report from it, the Python module its dict. Values that the
// computation left not finite stay so here; the writers decide how to show
// them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/settings.h"

namespace lc::engine {

// The result of one curve and band (one slot of the four variants).
struct VariantResult {
    int32_t peakIndex = 0;
    float delay_s = 0;
    float distanceCh1_m = 0;
    float distanceCh2_m = 0;
    std::array<float, 2> band_hz{};
};

// The outcome of the automatic frequency analysis.
struct AnalysisResult {
    int curve = 0;   // 0 correlation, 1 TOP
    int window = 0;  // 0 rectangle, 1 Hanning
    std::array<int, 2> bandBins{};
    std::array<float, 3> quality{};      // the scores of the three highest peaks
    std::array<float, 3> positions_m{};  // their distances from channel 1
};

// A separate peak of the shown curve within the delays the stretch allows.
struct PeakResult {
    int32_t peakIndex = 0;
    float delay_s = 0;
    float distanceCh1_m = 0;
    float distanceCh2_m = 0;
    float relativeHeight = 0;  // over the highest one's
};

struct BandCoherenceResult {
    float mean = 0;
    float noise = 0;
    float atPeak = 0;
    float atPeakNoise = 0;
};

// The shown result refined between the samples, its uncertainty and the
// flags that say how far it is to be trusted.
struct PrecisionResult {
    bool correlationFlat = false;  // no peak at all: the fine values are not finite
    float delayFine_s = 0;
    float distanceCh1Fine_m = 0;
    float distanceCh2Fine_m = 0;
    float distanceUncertainty_m = 0;
    bool peakAmbiguous = false;
    float secondPeakRatio = 0;      // not finite for a flat curve
    bool outsideStretch = false;    // the system's own peak lies beyond what the stretch allows
    bool polarityInverted = false;  // the leak is a minimum: the sensors are of opposite sign
    int sourceBeyondSensor = 0;     // 1 or 2: the highest peak stands at that sensor's end of the stretch
    bool phaseNonlinear = false;    // the phase bends across the band; the ± takes in how far
    bool cycleAmbiguous = false;    // a neighbouring carrier cycle reaches 0.8 of the peak
    bool noCoherentSignal = false;
    bool curvesDisagree = false;
    BandCoherenceResult bandCoherence;
    std::vector<PeakResult> peaks;  // highest first
};

// The position's uncertainty as a budget: the delay's share (the ± of the
// precision), the velocities', the lengths' and the total, in metres; not
// finite where the curve gave no position.
struct UncertaintyBudget {
    float delay_m = 0;
    float velocity_m = 0;
    float length_m = 0;
    float total_m = 0;
};

struct CoherentBandResult {
    bool found = false;
    float excess = 0;  // noise deviations of the chosen stretch, when found
};

struct SuppressionCount {
    int blocksRead = 0;
    int blocksDropped = 0;
};

struct Result {
    float sampling_hz = 0;  // the processed rate
    float board_hz = 0;     // the rate the A/D board runs at
    uint32_t fftPoints = 0;
    int32_t passes = 0;  // a handheld's recording keeps a negative number where it kept no count
    std::optional<SuppressionCount> suppression;  // a recording's loud blocks dropped
    int kind = 0;                                 // 0 cross, 1 auto1, 2 auto2
    std::vector<Section> sections;
    float stretch_m = 0;
    float transit_s = 0;
    uint8_t curveOption = 0;   // the option byte of the result curve (1 TOP)
    uint8_t windowOption = 0;  // the option byte of the window (1 Hanning)
    std::array<float, 2> band_hz{};
    std::array<int32_t, 2> bandBins{};
    std::optional<CoherentBandResult> coherentBand;
    std::optional<std::vector<std::array<float, 2>>> excludedLines_hz;  // narrow lines both channels hear
    uint32_t zeroDelayIndex = 0;                                        // the curve's index of zero delay, N/4
    VariantResult shown;  // the result shown: the variant of the kind and curve chosen
    std::optional<PrecisionResult> precision;
    std::optional<UncertaintyBudget> uncertainty;  // with the precision
    std::array<VariantResult, 4> variants{};       // correlation manual/automatic band, TOP manual/automatic
    std::optional<AnalysisResult> analysis;
    std::optional<std::string> writtenFile;  // where the measurement was written
};

}  // namespace lc::engine
