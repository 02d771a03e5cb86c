#include "dialogs/sound_velocity_dialog.h"

namespace lc {
namespace {

constexpr StaticText kSteps[] = {
    {3211, "Korrelationsmessung mit Geräuschquelle bekannter Position durchführen."},
    {3212, "Die Schallgeschwindigkeit V1 muss kleiner als die wirkliche Schallgeschwindigkeit sein."},
    {3213, "Eingabe der Position der Geräuschquelle."},
    {3214, "Lk = 0, wenn die Geräuschquelle ausserhalb der Messstrecke und links von Kanal 1 liegt."},
    {3215, "Lk = L1, wenn die Geräuschquelle ausserhalb der Messstrecke und rechts von Kanal 2 liegt."},
    // On one line, as a language file's text stands there (its line feeds go).
    {3216, "Wenn die Geräuschquelle innerhalb der Messstrecke liegt, dann ist Lk = Abstand der Geräuschquelle von "
           "Kanal 1."},
    {3217, "Maus-Klick auf den Peak der Geräuschquelle in der Korrelationfunktion."},
    {3218, "Die berechnete Schallgeschwindigkeit Vb wird angezeigt."},
    {3219, "( Diese allgemeine Beschreibung der Vorgehensweise wird für jeden weiteren Schritt detailliert "
           "erläutert.)"},
};

constexpr StaticText kSketch[] = {
    {3220, " Kanal 1 "}, {3221, " Kanal 2"}, {3222, "Lk = 0"}, {3223, "Lk = L1"}, {3224, " Lk"}, {3225, " L1"},
};

}  // namespace

std::span<const StaticText> soundVelocitySteps() { return kSteps; }
std::span<const StaticText> soundVelocitySketchLabels() { return kSketch; }

const char* soundVelocityStepNumber(int32_t id) {
    // Point 1 is the measurement with its condition on V1; point 2 the
    // position of the source with its three rules.
    switch (id) {
        case 3211: return "1.";
        case 3213: return "2.";
        case 3214: return "2.1";
        case 3215: return "2.2";
        case 3216: return "2.3";
        case 3217: return "3.";
        case 3218: return "4.";
        default: return "";
    }
}

}  // namespace lc
