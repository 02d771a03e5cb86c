#include "dialogs/parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dialogs/parameter_files.h"
#include "view/format.h"

namespace lc {
namespace {

using namespace steuer;

constexpr ParameterChoice kChoices[] = {
    {3070, kSuppression, kSuppressionManual, " &Störunterdrückung manuell"},
    {3071, kSuppression, kSuppressionAutomatic, " S&törunterdrückung automatisch"},
    {3084, kSuppression, kSuppressionOff, " St&örunterdrückung aus"},
    {3067, kAutoFilter, 0, " F&ilterung manuell"},
    {3076, kAutoFilter, 1, " &Filterung automatisch"},
    {3064, kCombination, kCombineSum, " S&ummation"},
    {3065, kCombination, kCombineAverage, " &Mittelung"},
    {3080, kRisingCorrelation, 1, " Korrelationfunktion stei&gend"},
    {3079, kRisingCorrelation, 0, " Korrelationsfunktion &nicht steigend"},
    {3078, kWindow, kWindowRectangle, "  Filter &Rechteck"},
    {3077, kWindow, kWindowHanning, "  Filter &Hanning"},
    {3069, kGainMode, kGainAutomatic, " Verstärkung automatis&ch"},
    {3068, kGainMode, kGainManual, " Verst&ärkung manuell"},
    {3061, kKind, kKindCross, " &Kreuzkorrelation "},
    {3062, kKind, kKindAuto1, " Autokorrelation gelber Kanal &1"},
    {3063, kKind, kKindAuto2, " Autokorrelation grüner Kanal &2"},
    {3074, kManualSampling, 0, " Abtastfre&quenz automatisch"},
    {3075, kManualSampling, 1, " Abtastfrequenz manue&ll"},
    {3072, kParameterSet, 0, " Parameter stan&dard "},
    {3073, kParameterSet, 1, " Parameter indi&viduell "},
};

float numberOf(const std::string& text, std::size_t maxChars) {
    const std::string head = text.substr(0, maxChars);
    const float v = std::strtof(head.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0f;
}

}  // namespace

std::span<const ParameterChoice> parameterChoices() { return kChoices; }

bool isChosen(const ParameterChoice& c, const TParameterStruct& pa) {
    const uint8_t v = pa.ucsteuer[c.byte];
    if (c.byte == kGainMode) return c.value == kGainManual ? v == kGainManual : v != kGainManual;
    return v == c.value;
}

bool choose(TParameterStruct& pa, int control) {
    const auto* it = std::find_if(std::begin(kChoices), std::end(kChoices),
                                  [control](const ParameterChoice& c) { return c.control == control; });
    if (it == std::end(kChoices)) return false;
    pa.ucsteuer[it->byte] = it->value;
    return true;
}

std::string manualFrequencyText(MeasurementState& st, const TParameterStruct& pa) {
    if (!(st.freqmanuell >= kManualFrequencyMin && st.freqmanuell <= kManualFrequencyMax))
        st.freqmanuell = pa.frechfreq;
    return zahltoasc(0, st.freqmanuell);
}

void takeManualFrequency(MeasurementState& st, const TParameterStruct& pa, const std::string& text) {
    if (pa.ucsteuer[kManualSampling] != 1) return;
    st.freqmanuell = minmax(kManualFrequencyMin, numberOf(text, kManualFrequencyChars), kManualFrequencyMax);
}

int loadParameterSet(MeasurementState& st, TParameterStruct& pa, bool individual) {
    pa.ucsteuer[kParameterSet] = individual ? 1 : 0;
    const int result = ladspeichpara(st, 0, parameterFilePath(st, individual), pa);
    if (!individual) pa.ucsteuer[kParameterSet] = 0;
    return result;
}

int saveIndividualSet(MeasurementState& st, TParameterStruct& pa, const std::string& frequencyText) {
    pa.ucsteuer[kParameterSet] = 1;
    takeManualFrequency(st, pa, frequencyText);
    return ladspeichpara(st, 1, parameterFilePath(st, true), pa);
}

}  // namespace lc
