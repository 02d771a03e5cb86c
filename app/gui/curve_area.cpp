// SPDX-License-Identifier: GPL-3.0-or-later
// The curve area of the main window: the correlation curves above the
// frequency curves, each group with its zoom buttons, and the readout of the
// value under the mouse in the status line.
#include <QPushButton>
#include <cmath>

#include "records/text_ids.h"
#include "app/gui/commands.h"
#include "app/gui/main_window.h"
#include "dsp/correlation.h"
#include "view/cursor_columns.h"
#include "view/curve_layout.h"
#include "records/curve_slots.h"
#include "view/colors.h"
#include "view/format.h"
#include "view/gui/cursors.h"
#include "view/gui/plot.h"
#include "view/gui/status_line.h"

namespace lc {


// Lays out and draws the shown curves from top to bottom. A first pass counts them to find the
// common height h; after that y is the running top edge, which each drawn curve moves down by h.
// The order of the calls is therefore the order on the screen.
void TKWWindow::darstellung(gui::DeviceContext& dc, const TachsenStruct& ta, TParameterStruct& pa,
                            TErgebnisStruct& er) {
    const auto& u = pa.ucsteuer;
    int c = 0, f = 0;  // correlation curves and frequency curves shown
    for (const CurveSlot& slot : kCurveSlots)
        if (u[slot.showByte] != 0) ++(slot.spectrum ? f : c);
    // Also keeps the division below from having a zero divisor.
    if (c + f == 0) return;
    // One button row of iraster + 4 is set aside per group shown. With iy1 = 600 and iraster = 20,
    // two correlation curves and one frequency curve get (600 - 40 - 8) / 3 = 184 each; two curves
    // of one group get (600 - 24) / 2 = 288.
    const int h = (c == 0 || f == 0) ? (ta.iy1 - ta.iraster - 4) / (c + f) : (ta.iy1 - 2 * ta.iraster - 8) / (c + f);
    const gui::TextSource t = texts();
    int y = 0;

    auto setRect = [&](TKurvenStruct& k, int top, int bottom, uint8_t nux, uint8_t nuy) {
        k.iyt = top;
        k.iyb = bottom;
        kustruct(nux, nuy, k);
    };
    auto correlation = [&](TKurvenStruct& k, const std::vector<float>& data, std::vector<int32_t>& columns,
                           uint8_t top) {
        scaleResultCurve(pa, k, top != 0);
        // Read after scaleResultCurve and before setRect, because the new rectangle brings a new
        // iynul and the ratio below needs the old one.
        const float oldScale = k.fnormfak;
        const int oldZero = k.iynul;
        setRect(k, y, y + h, 1, 2);
        if (top == 0 && u[steuer::kCorrelationScale] != steuer::kScaleEveryPass && oldZero != 0)
            k.fnormfak = float(k.iynul) * oldScale / float(oldZero);  // a rising correlation keeps its scale
        else
            k.fnormfak = curveScale(float(k.iynul), k.fmaxkurv);
        // Needs the final fnormfak: it fills the integer columns that kurve draws.
        finifkt(k, data, {}, columns);
        kurverah(dc, k);
        kurve(dc, k, columns);
        achsenkreuz(dc, k);
        erku(top, pa, er, k);
        cursorberech(0, k, data.data());
        if (u[steuer::kAssistant] == steuer::kAssistantDone) {
            cursor3darst(dc, Pen1Solrot, k, st_.fbewertkkfopt);
        } else {
            // Signed 64-bit arithmetic lets the delay go negative: with icurs at 1000,
            // uiberechsegd4 at 1024 and fzeitinc at 0.001 it is -0.024 s.
            const float delay = float(k.icurs - int64_t(pa.uiberechsegd4)) * pa.fzeitinc;
            cursordarst(dc, t, k.pecu, k.icursgr, delay, k);
        }
        y += h;
    };
    if (u[steuer::kShowCorrelation]) correlation(st_.KkkfS, st_.fkor, st_.ikor, 0);
    if (u[steuer::kShowTop]) correlation(st_.KtopS, st_.fkortop, st_.ikortop, 1);

    // The zoom buttons of a group sit right below it; hidden with the group.
    auto zoomButtons = [&](int plus, int minus, bool shown) {
        button(plus)->setVisible(shown);
        button(minus)->setVisible(shown);
        if (!shown) return;
        // Minus takes the left half and plus the right. The row sits at the current y, so the call
        // must follow the drawing of its group.
        const int w = ta.ixpix / 2 - ta.iraster, h = ta.iraster + 4;
        button(plus)->setGeometry(ta.ixpix / 2, y, w, h);
        button(minus)->setGeometry(ta.iraster, y, w, h);
    };
    zoomButtons(ID_ZEITZOOMPLUS, ID_ZEITZOOMMINUS, c != 0);
    if (c != 0) y += ta.iraster + 2;

    const size_t bins = size_t(pa.uiberechd2) + 1;
    auto frequency = [&](TKurvenStruct& k, const std::vector<float>& data, std::vector<int32_t>& columns, int owner,
                         bool squareRoot, int segments) {
        // A segment count of 0 still draws one strip.
        segments = std::max(1, segments);
        for (int s = 0; s < segments; ++s) {
            // Edges are computed from the whole height, so rounding does not add up: h = 100 in
            // three strips gives 0, 33, 66 and 100, without a gap, and the last one ends exactly
            // at y + h.
            setRect(k, y + s * h / segments, y + (s + 1) * h / segments, 0, 0);
            if (!squareRoot)
                k.fnormfak = float(k.iynul);
            else
                k.fnormfak = curveScale(float(k.iynul), std::sqrt(std::max(float(k.fmaxkurv), 0.0f)));
            const std::span<const float> part = spectrumSegment(data, bins, s);
            if (squareRoot)
                finisqrtfkt(k, part, {}, columns);
            else
                finifkt(k, part, {}, columns);
            kurverah(dc, k);
            if (u[steuer::kFrequencyPlot] == owner)
                kurveteil(dc, k, columns);
            else
                kurve(dc, k, columns);
            achsenkreuz(dc, k);
            cursorberech(0, k, nullptr);
            cursor2darst(dc, t, Pen1Solrot, k.icursligr, float(k.icursli) * pa.ffreqinc, k.icursregr,
                         float(k.icursre) * pa.ffreqinc, k);
        }
        y += h;
    };
    if (u[steuer::kShowCoherence]) frequency(st_.KkohaeS, st_.fkohaerenz, st_.ikohaerenz, 0, false, pa.ucseg);
    if (u[steuer::kShowCrossSpectrum]) frequency(st_.KkreuzS, st_.fspec12betrag, st_.ispec12betrag, 1, true, 1);
    if (u[steuer::kShowSpectrum1]) {
        if (st_.Kspec1S.fmaxkurv < 2.0f) st_.Kspec1S.fmaxkurv = 2.0f;
        frequency(st_.Kspec1S, st_.fspec1, st_.ispec1, 2, true, 1);
    }
    if (u[steuer::kShowSpectrum2]) frequency(st_.Kspec2S, st_.fspec2, st_.ispec2, 3, true, 1);

    zoomButtons(ID_FREQUENZZOOMPLUS, ID_FREQUENZZOOMMINUS, f != 0);
}

void TKWWindow::kommentplusdaten(gui::DeviceContext& dc, const TachsenStruct& ta, const TParameterStruct& pa, int x,
                                 int y) {
    const gui::TextSource t = texts();
    kommentare(dc, st_, ta, pa, uint32_t(x), uint32_t(y));
    dc.selectFont(gui::FontId::KwSysFNT);
    dc.setBkColor(colorOf(kLightGrey));
    dc.setTextColor(colorOf(kBlack));

    for (const CurveSlot& slot : kCurveSlots) {
        if (!pa.ucsteuer[slot.showByte]) continue;
        TKurvenStruct& k = st_.*slot.curve;
        const std::vector<float>& data = st_.*slot.data;
        // Right and bottom edges are excluded, so a row shared by two stacked curves belongs to
        // the lower one.
        if (x < k.ixl || x >= k.ixr || y < k.iyt || y >= k.iyb) continue;
        if (data.empty()) continue;
        // The cursor goes to the mouse column for the reading and comes back.
        const TKurvenStruct saved = k;
        // Turns the window x into a column of the curve. All three cursors are set because the
        // reading below uses icurs for delays and icursli for frequencies.
        k.icursgr = k.icursligr = k.icursregr = x - k.ixl - k.ixanf;
        cursorberech(1, k, data.data());
        float value;
        std::string unit;
        if (!slot.spectrum) {
            value = float(k.icurs - int64_t(pa.uiberechsegd4)) * 1000.0f * pa.fzeitinc;
            unit = t.line(text::kUnitMilliseconds, 30);
        } else {
            value = float(k.icursli) * pa.ffreqinc;
            unit = t.line(text::kUnitHertz, 30);
        }
        // Restored before anything else can read the curve, so hovering never moves the user's own
        // cursors.
        k = saved;
        dc.textOut(ta.ixpix / 3, ta.iy4 + 6, " " + zahltoasc(1, value) + unit + " ");
        dc.textOut(ta.ixpix / 2, ta.iy4 + 6,
                   t.line(text::kNumberOfAverages) + " = " + std::to_string(pa.imittelungen) + " ");
    }
}

}  // namespace lc
