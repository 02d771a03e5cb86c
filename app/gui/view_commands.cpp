// SPDX-License-Identifier: GPL-3.0-or-later
// The view commands of the Darstellung menu: each switches one curve (or the
// noise curves) on or off, sets its check mark and repaints.
#include "app/gui/commands.h"
#include "view/drawing_objects.h"
#include "app/gui/main_window.h"
#include "dsp/correlation.h"

namespace lc {

// Turns any nonzero byte to 0 and 0 to 1, and keeps paprnS equal to parameterStruct for that byte.
// palaS is not changed here; continueRun copies the show bytes to it. Repainting is left to the
// caller.
void TKWWindow::toggleView(int byte, int menuId) {
    TParameterStruct& pa = st_.parameterStruct;
    pa.ucsteuer[byte] = pa.ucsteuer[byte] ? 0 : 1;
    setCheck(menuId, pa.ucsteuer[byte] != 0);
    st_.paprnS.ucsteuer[byte] = pa.ucsteuer[byte];
}

void TKWWindow::resultCurvePens(TParameterStruct& pa) { resultCursorPens(st_, pa.ucsteuer[steuer::kResultCurve]); }

void TKWWindow::CMKorrelation() {
    TParameterStruct& pa = st_.parameterStruct;
    // Byte 31 has to be kShowCorrelation, since the next test reads the new state under that name.
    toggleView(31, CM_KORRELATION);
    if (pa.ucsteuer[steuer::kShowCorrelation]) {
        erku(0, pa, st_.ergebnisStruct, st_.KkkfS);
    } else {
        pa.ucsteuer[steuer::kResultCurve] = steuer::kCurveTop;  // the TOP function becomes the result curve
        resultCurvePens(pa);
    }
    // This test comes last and wins: with both curves off the result curve goes to TOP above and
    // back to the correlation here. With TOP shown, turning the correlation on leaves the choice
    // as it was.
    if (!pa.ucsteuer[steuer::kShowTop]) {
        pa.ucsteuer[steuer::kResultCurve] = steuer::kCurveCorrelation;
        resultCurvePens(pa);
    }
    invalidate();
}

void TKWWindow::CMTopfunktion() {
    TParameterStruct& pa = st_.parameterStruct;
    toggleView(32, CM_TOPFUNKTION);
    if (pa.ucsteuer[steuer::kShowTop]) {
        erku(1, pa, st_.ergebnisStruct, st_.KtopS);
    } else {
        pa.ucsteuer[steuer::kResultCurve] = steuer::kCurveCorrelation;  // the correlation becomes the result curve
        resultCurvePens(pa);
    }
    // The mirror case: with both curves off, TOP ends as the result curve, so the curve switched
    // off last keeps the mark.
    if (!pa.ucsteuer[steuer::kShowCorrelation]) {
        pa.ucsteuer[steuer::kResultCurve] = steuer::kCurveTop;
        resultCurvePens(pa);
    }
    invalidate();
}

void TKWWindow::CMKohaerenzfunktion() {
    toggleView(33, CM_KOHAERENZ);
    invalidate();
}

void TKWWindow::CMKreuzspektrum() {
    toggleView(34, CM_KREUZSPEKTRUM);
    invalidate();
}

void TKWWindow::CMSpektrum1() {
    toggleView(35, CM_SPEKTRUM1);
    invalidate();
}

void TKWWindow::CMSpektrum2() {
    toggleView(36, CM_SPEKTRUM2);
    invalidate();
}

void TKWWindow::CMLeckgeraeusch() {
    TParameterStruct& pa = st_.parameterStruct;
    // Any visible layout goes to hidden, and hidden goes to kNoiseBothSmall, so an earlier layout
    // other than that is not brought back.
    pa.ucsteuer[steuer::kNoiseLayout] = pa.ucsteuer[steuer::kNoiseLayout] == steuer::kNoiseHidden ? steuer::kNoiseBothSmall : steuer::kNoiseHidden;
    setCheck(CM_LECKGERAEUSCH, pa.ucsteuer[steuer::kNoiseLayout] != steuer::kNoiseHidden);
    invalidate();
}

}  // namespace lc
