// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dialogs/parameter_files.h"
#include "view/format.h"

namespace lc {
namespace {

using namespace steuer;

// Maps each radio button to one option byte and the value it stands for, so showing and choosing
// both work from this table. Buttons with the same byte form a group. The functions below work on
// the record passed in and on the shared freqmanuell, and go through ladspeichpara for the files.
// A typed frequency must be taken over before a set is saved, because the file gets freqmanuell
// and not the text.
constexpr ParameterChoice kChoices[] = {
    {parameter_ids::kSuppressionManual, kSuppression, kSuppressionManual, " &Störunterdrückung manuell"},
    {parameter_ids::kSuppressionAutomatic, kSuppression, kSuppressionAutomatic, " S&törunterdrückung automatisch"},
    {parameter_ids::kSuppressionOff, kSuppression, kSuppressionOff, " St&örunterdrückung aus"},
    {parameter_ids::kFilterManual, kAutoFilter, 0, " F&ilterung manuell"},
    {parameter_ids::kFilterAutomatic, kAutoFilter, 1, " &Filterung automatisch"},
    {parameter_ids::kSummation, kCombination, kCombineSum, " S&ummation"},
    {parameter_ids::kAveraging, kCombination, kCombineAverage, " &Mittelung"},
    {parameter_ids::kCorrelationRising, kRisingCorrelation, 1, " Korrelationfunktion stei&gend"},
    {parameter_ids::kCorrelationNotRising, kRisingCorrelation, 0, " Korrelationsfunktion &nicht steigend"},
    {parameter_ids::kWindowRectangle, kWindow, kWindowRectangle, "  Filter &Rechteck"},
    {parameter_ids::kWindowHanning, kWindow, kWindowHanning, "  Filter &Hanning"},
    {parameter_ids::kGainAutomatic, kGainMode, kGainAutomatic, " Verstärkung automatis&ch"},
    {parameter_ids::kGainManual, kGainMode, kGainManual, " Verst&ärkung manuell"},
    {parameter_ids::kCrossCorrelation, kKind, kKindCross, " &Kreuzkorrelation "},
    {parameter_ids::kAutoCorrelation1, kKind, kKindAuto1, " Autokorrelation gelber Kanal &1"},
    {parameter_ids::kAutoCorrelation2, kKind, kKindAuto2, " Autokorrelation grüner Kanal &2"},
    {parameter_ids::kSamplingAutomatic, kManualSampling, 0, " Abtastfre&quenz automatisch"},
    {parameter_ids::kSamplingManual, kManualSampling, 1, " Abtastfrequenz manue&ll"},
    {parameter_ids::kStandardSet, kParameterSet, 0, " Parameter stan&dard "},
    {parameter_ids::kIndividualSet, kParameterSet, 1, " Parameter indi&viduell "},
};

// The text is cut before it is converted, so with six characters "1234567" gives 123456.
// Conversion stops at the first character that does not fit: "12x" gives 12 and "abc" gives 0.
// Infinity and NaN also become 0.
float numberOf(const std::string& text, std::size_t maxChars) {
    const std::string head = text.substr(0, maxChars);
    const float v = std::strtof(head.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0f;
}

}  // namespace

std::span<const ParameterChoice> parameterChoices() { return kChoices; }

bool isChosen(const ParameterChoice& c, const TParameterStruct& pa) {
    const uint8_t v = pa.ucsteuer[c.byte];
    // Testing against manual alone means that exactly one gain button is shown as chosen, whatever
    // the byte holds. In the other groups an unknown value leaves all buttons unchosen.
    if (c.byte == kGainMode) return c.value == kGainManual ? v == kGainManual : v != kGainManual;
    return v == c.value;
}

bool choose(TParameterStruct& pa, int control) {
    const auto* it = std::find_if(std::begin(kChoices), std::end(kChoices),
                                  [control](const ParameterChoice& c) { return c.control == control; });
    // An unknown id leaves the record untouched.
    if (it == std::end(kChoices)) return false;
    pa.ucsteuer[it->byte] = it->value;
    return true;
}

std::string manualFrequencyText(AnalysisScalars& st, const TParameterStruct& pa) {
    // The negated range test also catches NaN, for which both comparisons are false. The
    // replacement is stored in freqmanuell, not just shown.
    if (!(st.freqmanuell >= kManualFrequencyMin && st.freqmanuell <= kManualFrequencyMax))
        st.freqmanuell = pa.frechfreq;
    return zahltoasc(0, st.freqmanuell);
}

void takeManualFrequency(AnalysisScalars& st, const TParameterStruct& pa, const std::string& text) {
    // With automatic sampling the field is ignored and the stored manual frequency survives.
    if (pa.ucsteuer[kManualSampling] != 1) return;
    // Text without a number becomes 0 and so ends at 250; "20000" ends at 10000.
    st.freqmanuell = minmax(kManualFrequencyMin, numberOf(text, kManualFrequencyChars), kManualFrequencyMax);
}

int loadParameterSet(AnalysisScalars& st, const ProgramFiles& files, TParameterStruct& pa, bool individual) {
    // Set before the read, so the byte names the requested set even if the read fails and changes
    // nothing.
    pa.ucsteuer[kParameterSet] = individual ? 1 : 0;
    const int result = ladspeichpara(st, 0, parameterFilePath(files, individual), pa);
    // A successful read overwrites the set byte with the one in the file, so it is put back to 0
    // for the standard set.
    if (!individual) pa.ucsteuer[kParameterSet] = 0;
    return result;
}

int saveIndividualSet(AnalysisScalars& st, const ProgramFiles& files, TParameterStruct& pa,
                      const std::string& frequencyText) {
    // Both the set byte and the frequency go into the file, so they have to be up to date before
    // the write. They stay changed in memory even when writing fails.
    pa.ucsteuer[kParameterSet] = 1;
    takeManualFrequency(st, pa, frequencyText);
    return ladspeichpara(st, 1, parameterFilePath(files, true), pa);
}

}  // namespace lc
