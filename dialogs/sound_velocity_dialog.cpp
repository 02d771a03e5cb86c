// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/sound_velocity_dialog.h"

namespace lc {
namespace {

using namespace sound_velocity_ids;

constexpr StaticText kSteps[] = {
    {kStep1, "Korrelationsmessung mit Geräuschquelle bekannter Position durchführen."},
    {kStep1Condition, "Die Schallgeschwindigkeit V1 muss kleiner als die wirkliche Schallgeschwindigkeit sein."},
    {kStep2, "Eingabe der Position der Geräuschquelle."},
    {kStep2Left, "Lk = 0, wenn die Geräuschquelle ausserhalb der Messstrecke und links von Kanal 1 liegt."},
    {kStep2Right, "Lk = L1, wenn die Geräuschquelle ausserhalb der Messstrecke und rechts von Kanal 2 liegt."},
    // On one line, as a language file's text stands there (its line feeds go).
    {kStep2Inside,
     "Wenn die Geräuschquelle innerhalb der Messstrecke liegt, dann ist Lk = Abstand der Geräuschquelle von "
     "Kanal 1."},
    {kStep3, "Maus-Klick auf den Peak der Geräuschquelle in der Korrelationfunktion."},
    {kStep4, "Die berechnete Schallgeschwindigkeit Vb wird angezeigt."},
    {kClosingNote,
     "( Diese allgemeine Beschreibung der Vorgehensweise wird für jeden weiteren Schritt detailliert "
     "erläutert.)"},
};

constexpr StaticText kSketch[] = {
    {kSketchChannel1, " Kanal 1 "},
    {kSketchChannel2, " Kanal 2"},
    {kSketchLkZero, "Lk = 0"},
    {kSketchLkL1, "Lk = L1"},
    {kSketchLk, " Lk"},
    {kSketchL1, " L1"},
};

}  // namespace

std::span<const StaticText> soundVelocitySteps() { return kSteps; }
std::span<const StaticText> soundVelocitySketchLabels() { return kSketch; }

const char* soundVelocityStepNumber(int32_t id) {
    // Point 1 is the measurement with its condition on V1; point 2 the
    // position of the source with its three rules.
    switch (id) {
        case kStep1: return "1.";
        case kStep2: return "2.";
        case kStep2Left: return "2.1";
        case kStep2Right: return "2.2";
        case kStep2Inside: return "2.3";
        case kStep3: return "3.";
        case kStep4: return "4.";
        default: return "";
    }
}

}  // namespace lc
