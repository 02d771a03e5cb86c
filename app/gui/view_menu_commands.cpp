// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/view_menu_commands.h"

#include "app/gui/commands.h"
#include "dsp/correlation.h"
#include "view/drawing_objects.h"

namespace lc {
namespace {

// The entries of the Darstellung menu and the commands they run.
constexpr struct {
    int id;
    void (ViewMenuCommands::*command)();
} kBindings[] = {
    {CM_KORRELATION, &ViewMenuCommands::toggleCorrelation},
    {CM_TOPFUNKTION, &ViewMenuCommands::toggleTopFunction},
    {CM_KOHAERENZ, &ViewMenuCommands::toggleCoherence},
    {CM_KREUZSPEKTRUM, &ViewMenuCommands::toggleCrossSpectrum},
    {CM_SPEKTRUM1, &ViewMenuCommands::toggleSpectrum1},
    {CM_SPEKTRUM2, &ViewMenuCommands::toggleSpectrum2},
    {CM_LECKGERAEUSCH, &ViewMenuCommands::toggleNoiseCurves},
};

}  // namespace

// Returns false for an id without a binding, so the caller can tell that nothing was done here.
bool ViewMenuCommands::run(int id) {
    for (const auto& b : kBindings) {
        if (b.id != id) continue;
        (this->*b.command)();
        return true;
    }
    return false;
}

// Flips one display flag, any nonzero value becoming 0, and brings the menu tick and the copy in
// paprnS into line with it. Redrawing is left to the caller, which may first have to settle the
// result curve.
void ViewMenuCommands::toggleCurve(int showByte, int menuId) {
    TParameterStruct& pa = st_.parameterStruct;
    pa.ucsteuer[showByte] = pa.ucsteuer[showByte] ? 0 : 1;
    if (window_.setCheck) window_.setCheck(menuId, pa.ucsteuer[showByte] != 0);
    st_.paprnS.ucsteuer[showByte] = pa.ucsteuer[showByte];
}

// The stored curve and the cursor pens change together here, so the pens match the curve the
// result is taken from.
void ViewMenuCommands::takeResultFrom(uint8_t curve) {
    st_.parameterStruct.ucsteuer[steuer::kResultCurve] = curve;
    resultCursorPens(st_, curve);
}

void ViewMenuCommands::toggleCorrelation() {
    TParameterStruct& pa = st_.parameterStruct;
    toggleCurve(steuer::kShowCorrelation, CM_KORRELATION);
    // Switching the correlation on evaluates it again from KkkfS; switching it off hands the
    // result to the top function.
    if (pa.ucsteuer[steuer::kShowCorrelation])
        erku(0, pa, st_.ergebnisStruct, st_.KkkfS);
    else
        takeResultFrom(steuer::kCurveTop);
    // Runs last and so overrides the branch above. With both curves hidden, the result first goes
    // to the top function and then back to the correlation; with the top function shown, switching
    // the correlation on makes no change of result curve here.
    if (!pa.ucsteuer[steuer::kShowTop]) takeResultFrom(steuer::kCurveCorrelation);
    if (window_.redraw) window_.redraw();
}

void ViewMenuCommands::toggleTopFunction() {
    TParameterStruct& pa = st_.parameterStruct;
    toggleCurve(steuer::kShowTop, CM_TOPFUNKTION);
    if (pa.ucsteuer[steuer::kShowTop])
        erku(1, pa, st_.ergebnisStruct, st_.KtopS);
    else
        takeResultFrom(steuer::kCurveCorrelation);
    // Mirrors toggleCorrelation(): if both curves end up hidden, the top function, just switched
    // off, keeps the result.
    if (!pa.ucsteuer[steuer::kShowCorrelation]) takeResultFrom(steuer::kCurveTop);
    if (window_.redraw) window_.redraw();
}

void ViewMenuCommands::toggleCoherence() {
    toggleCurve(steuer::kShowCoherence, CM_KOHAERENZ);
    if (window_.redraw) window_.redraw();
}

void ViewMenuCommands::toggleCrossSpectrum() {
    toggleCurve(steuer::kShowCrossSpectrum, CM_KREUZSPEKTRUM);
    if (window_.redraw) window_.redraw();
}

void ViewMenuCommands::toggleSpectrum1() {
    toggleCurve(steuer::kShowSpectrum1, CM_SPEKTRUM1);
    if (window_.redraw) window_.redraw();
}

void ViewMenuCommands::toggleSpectrum2() {
    toggleCurve(steuer::kShowSpectrum2, CM_SPEKTRUM2);
    if (window_.redraw) window_.redraw();
}

void ViewMenuCommands::toggleNoiseCurves() {
    TParameterStruct& pa = st_.parameterStruct;
    // This byte holds a layout, not a flag, so toggleCurve() does not fit. Any visible layout
    // becomes hidden, and showing again starts from kNoiseBothSmall whatever layout was there
    // before.
    pa.ucsteuer[steuer::kNoiseLayout] = pa.ucsteuer[steuer::kNoiseLayout] == steuer::kNoiseHidden
                                            ? steuer::kNoiseBothSmall
                                            : steuer::kNoiseHidden;
    if (window_.setCheck) window_.setCheck(CM_LECKGERAEUSCH, pa.ucsteuer[steuer::kNoiseLayout] != steuer::kNoiseHidden);
    if (window_.redraw) window_.redraw();
}

}  // namespace lc
