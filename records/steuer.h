// SPDX-License-Identifier: GPL-3.0-or-later
// Names of the option and state bytes ucsteuer[0..49] of TParameterStruct and
// of the elements of the rating vectors fbewertkkf/fbewertkkfopt. Code names a
// byte by its constant (pa.ucsteuer[steuer::kResultCurve]) and a value of a
// multi-valued byte by its enum; the bytes stay plain uint8_t because they
// are stored byte for byte in measurement and parameter files. Bytes without a
// name here are reserved: stored and loaded, given no meaning.
#pragma once

#include <cstdint>

namespace lc::steuer {

// --- Indices ------------------------------------------------------------------
inline constexpr int kRunState = 1;            // RunState
inline constexpr int kSectionCount = 2;        // number of pipe sections minus one, 0..2
inline constexpr int kGainMode = 3;            // GainMode
inline constexpr int kLevelState1 = 4;         // level state of channel 1, 0..4
inline constexpr int kLevelState2 = 5;         // level state of channel 2, 0..4
inline constexpr int kKind = 6;                // Kind
inline constexpr int kResultCurve = 8;         // ResultCurve
inline constexpr int kSuppression = 9;         // Suppression
inline constexpr int kCombination = 10;        // Combination
inline constexpr int kSaveState = 11;          // SaveState
inline constexpr int kManualSampling = 12;     // 0 automatic, 1 manual (freqmanuell)
inline constexpr int kPrintState = 13;         // 2 while a print job is set up, 1 after it ended
inline constexpr int kSoundVelocityMode = 14;  // 1 while the sound-velocity workflow runs
inline constexpr int kPrintJob = 15;           // PrintJob
inline constexpr int kResultAtCursor = 16;     // 1 the result is taken at the user's cursor
inline constexpr int kParameterSet = 17;       // 0 standard (cwparast.dat), 1 individual (cwparain.dat)
inline constexpr int kSamplingOutcome = 18;    // SamplingOutcome
inline constexpr int kThreePointOutcome = 20;  // outcome of the three-point evaluation, 0..5
inline constexpr int kThreePointPhase = 22;    // ThreePointPhase
inline constexpr int kBoardStatus = 23;        // BoardStatus of acq/board_models.h
inline constexpr int kWindow = 24;             // BandWindow
inline constexpr int kAutoFilter = 26;         // 0 manual, 1 automatic filtering
inline constexpr int kAssistant = 27;          // AssistantState
inline constexpr int kNoiseLayout = 28;        // NoiseLayout
inline constexpr int kCorrelationScale = 30;   // CorrelationScale
inline constexpr int kShowCorrelation = 31;    // the six display bytes, 0 or 1 each
inline constexpr int kShowTop = 32;
inline constexpr int kShowCoherence = 33;
inline constexpr int kShowCrossSpectrum = 34;
inline constexpr int kShowSpectrum1 = 35;
inline constexpr int kShowSpectrum2 = 36;
inline constexpr int kVelocityTable = 37;      // 0 standard (cwsvelst.dat), 1 individual (cwsvelin.dat)
inline constexpr int kRisingCorrelation = 38;  // 1 rising correlation display
inline constexpr int kFrequencyPlot = 39;      // FrequencyPlot owning the band cursors
inline constexpr int kThreePointStep = 41;     // ThreePointStep
inline constexpr int kRadioLink1 = 43;         // RadioLink of channel 1
inline constexpr int kRadioLink2 = 44;         // RadioLink of channel 2
inline constexpr int kLanguage = 45;           // 0 built-in texts, 1 loaded language file
inline constexpr int kTableQuarter = 46;       // quarter of the velocity table shown, 0..3
inline constexpr int kBoardModel = 48;         // model code 0..4 of acq/board_models.h
inline constexpr int kMeasurementSource = 49;  // MeasurementSource: where the run's passes came from

inline constexpr int kCount = 50;

// --- Values of the multi-valued bytes -----------------------------------------
enum RunState : uint8_t {
    kRunNew = 1,        // a new run is going on
    kRunContinued = 2,  // a continued run is going on
    kRunStopped = 3,    // Stop was requested, or the run has ended
    kRunFromFile = 4,   // file, start-up or workflow data: Continue is not possible
};

enum GainMode : uint8_t {
    kGainAutomatic = 0,
    kGainManual = 1,
    kGainOverridden = 2,  // automatic, overridden by the gain buttons until Start
};

enum Kind : uint8_t {
    kKindCross = 0,  // cross-correlation of both channels
    kKindAuto1 = 1,  // auto-correlation of the yellow channel 1
    kKindAuto2 = 2,  // auto-correlation of the green channel 2
};

enum ResultCurve : uint8_t {
    kCurveCorrelation = 0,
    kCurveTop = 1,
};

enum Suppression : uint8_t {
    kSuppressionManual = 0,
    kSuppressionAutomatic = 1,
    kSuppressionOff = 2,
};

enum Combination : uint8_t {
    kCombineSum = 0,
    kCombineAverage = 1,
};

// Where the passes of a measurement came from. A run never adds passes of
// another source; files written before the byte was kept hold 0.
enum MeasurementSource : uint8_t {
    kSourceUnrecorded = 0,
    kSourceSimulated = 1,  // the built-in simulation, without board or card
    kSourceBoard = 2,      // the A/D board
    kSourceSoundCard = 3,  // a sound card in the board's place
    kSourceRecording = 4,  // a recording: a WAV file or the handheld's
};

enum SaveState : uint8_t {
    kUnsaved = 0,        // new run not yet saved
    kSaved = 1,          // saved, or the start-up measurement
    kLoaded = 2,         // loaded from a file or imported
    kImporting = 3,      // an import from the device is going on
    kEditedUnsaved = 4,  // pipe data edited after the run, not yet saved
};

enum PrintJob : uint8_t {
    kPrintScreen = 0,
    kPrintProtocol = 4,
    kPrintEverything = 5,
};

enum SamplingOutcome : uint8_t {
    kSamplingCovered = 0,
    kSamplingNotCovered = 1,  // the automatic search could not cover the stretch
    kSamplingLowered = 2,     // a manual frequency had to be lowered
};

enum ThreePointPhase : uint8_t {
    kThreePointOff = 0,
    kThreePointFirst = 1,        // first measurement with length L1
    kThreePointMovedYellow = 2,  // second measurement after moving channel 1
    kThreePointMovedGreen = 3,   // second measurement after moving channel 2
};

enum ThreePointStep : uint8_t {
    kStepNotStarted = 0,
    kStepFirstTaken = 1,
    kStepSecondRunning = 2,
};

enum BandWindow : uint8_t {
    kWindowRectangle = 0,
    kWindowHanning = 1,
};

enum AssistantState : uint8_t {
    kAssistantOff = 0,
    kAssistantMeasure = 1,  // the timer issues Start for the assistant's measurement
    kAssistantDone = 2,     // only the menus Assistant and Help stay enabled
};

// Values 0..3 carry the large yellow curve in bit 0 and the large green one in bit 1.
enum NoiseLayout : uint8_t {
    kNoiseBothSmall = 0,
    kNoiseYellowLarge = 1,
    kNoiseGreenLarge = 2,
    kNoiseBothLarge = 3,
    kNoiseHidden = 4,
};

enum CorrelationScale : uint8_t {
    kScaleEveryPass = 0,
    kScaleToFix = 1,
    kScaleFixed = 2,
};

enum FrequencyPlot : uint8_t {
    kPlotCoherence = 0,
    kPlotCrossSpectrum = 1,
    kPlotSpectrum1 = 2,
    kPlotSpectrum2 = 3,
};

enum RadioLink : uint8_t {
    kLinkBelowLower = 0,  // OK
    kLinkNotOk = 1,       // squelch above its upper threshold, or the test scan failed
    kLinkBetween = 2,     // OK
};

// --- Indices taken from the bytes ------------------------------------------------
// The pipe arrays are indexed [section][sections - 1][kind], the result arrays
// [kind][variant] with variant = 2 * curve + automatic filter. A damaged byte
// (a file or the device) is clamped to the last valid value, so a reader never
// leaves the arrays.
inline int sectionIndex(const uint8_t (&b)[kCount]) { return b[kSectionCount] < 2 ? b[kSectionCount] : 2; }
inline int kindIndex(const uint8_t (&b)[kCount]) { return b[kKind] < kKindAuto2 ? int(b[kKind]) : int(kKindAuto2); }
inline int variantIndex(const uint8_t (&b)[kCount]) {
    return 2 * (b[kResultCurve] != kCurveCorrelation ? 1 : 0) + (b[kAutoFilter] != 0 ? 1 : 0);
}
// Writers leave the result arrays untouched while kind, curve or filter byte is
// out of range: a damaged record must not overwrite the slot a reader clamps to.
inline bool resultSlotValid(const uint8_t (&b)[kCount]) {
    return b[kKind] <= kKindAuto2 && b[kAutoFilter] <= 1 && b[kResultCurve] <= kCurveTop;
}

}  // namespace lc::steuer

// Elements of the rating vectors fbewertkkf and fbewertkkfopt (float[30]).
namespace lc::bewert {

inline constexpr int kPositionClass = 0;  // 0 normal .. 4, see bewertkkf
inline constexpr int kMean = 6;           // mean of the peak values
inline constexpr int kSigma = 7;          // their standard deviation
inline constexpr int kSpread = 8;         // sigma / mean
inline constexpr int kCurve = 9;          // curve evaluated (ucsteuer[kResultCurve])
inline constexpr int kWindow = 10;        // band window (ucsteuer[kWindow])
inline constexpr int kBandLow = 11;       // band limits in bins
inline constexpr int kBandHigh = 12;
inline constexpr int kScore1 = 13;  // scores of the three highest peaks
inline constexpr int kScore2 = 14;
inline constexpr int kScore3 = 15;
inline constexpr int kTrial = 16;  // trial of the frequency analysis (0 whole band)
inline constexpr int kPeak1 = 18;  // indices of the three highest maxima
inline constexpr int kPeak2 = 19;
inline constexpr int kPeak3 = 20;
inline constexpr int kColumn1 = 24;  // pixel columns of the three result cursors
inline constexpr int kColumn2 = 25;
inline constexpr int kColumn3 = 26;

inline constexpr int kCount = 30;

}  // namespace lc::bewert
