// SPDX-License-Identifier: GPL-3.0-or-later
// The choices of the parameter dialog: nine groups of radio buttons, each
// button setting one option byte of the edit copy, the manual sampling
// frequency, and loading and saving the two parameter sets.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "records/program_files.h"
#include "records/records.h"
#include "dsp/analysis_scalars.h"

namespace lc {

// Control ids of the dialog; a button's id is also the id of the text a
// language file puts on it.
namespace parameter_ids {
enum Control : int {
    kCrossCorrelation = 3061,
    kAutoCorrelation1 = 3062,
    kAutoCorrelation2 = 3063,
    kSummation = 3064,
    kAveraging = 3065,
    kSaveIndividualSet = 3066,
    kFilterManual = 3067,
    kGainManual = 3068,
    kGainAutomatic = 3069,
    kSuppressionManual = 3070,
    kSuppressionAutomatic = 3071,
    kStandardSet = 3072,
    kIndividualSet = 3073,
    kSamplingAutomatic = 3074,
    kSamplingManual = 3075,
    kFilterAutomatic = 3076,
    kWindowHanning = 3077,
    kWindowRectangle = 3078,
    kCorrelationNotRising = 3079,
    kCorrelationRising = 3080,
    kSuppressionOff = 3084,
    kFrequencyLabel = 3034,
    kFrequencyField = 236,
};
}  // namespace parameter_ids

struct ParameterChoice {
    int control;    // id of the radio button
    int byte;       // option byte it sets
    uint8_t value;  // value it sets
    const char* label;
};

// Every radio button of the dialog, group by group.
std::span<const ParameterChoice> parameterChoices();

// True when the button shows the current value of its byte. Automatic gain
// stands for every gain mode other than manual (also the one the gain
// buttons override).
bool isChosen(const ParameterChoice& c, const TParameterStruct& pa);

// The value of the button `control` into its byte; false for an id that is
// no choice button.
bool choose(TParameterStruct& pa, int control);

inline constexpr float kManualFrequencyMin = 250.0f;
inline constexpr float kManualFrequencyMax = 10000.0f;
inline constexpr int kManualFrequencyChars = 6;

// The text of the frequency field while manual sampling is chosen: a stored
// frequency outside 250..10000 Hz is first replaced by the sampling frequency
// in use.
std::string manualFrequencyText(AnalysisScalars& st, const TParameterStruct& pa);

// OK or saving: with manual sampling chosen, the typed frequency (at most six
// characters, text that is no number gives 0) limited to 250..10000 Hz
// becomes freqmanuell.
void takeManualFrequency(AnalysisScalars& st, const TParameterStruct& pa, const std::string& text);

// Loads the standard or individual set into `pa` (only its ten bytes and
// freqmanuell); the set byte shows the set asked for, also when the
// standard file stored another. The result of ladspeichpara.
int loadParameterSet(AnalysisScalars& st, const ProgramFiles& files, TParameterStruct& pa, bool individual);

// Saves `pa` as the individual set after the typed frequency was taken over.
int saveIndividualSet(AnalysisScalars& st, const ProgramFiles& files, TParameterStruct& pa,
                      const std::string& frequencyText);

}  // namespace lc
