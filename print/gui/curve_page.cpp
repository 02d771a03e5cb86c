// SPDX-License-Identifier: GPL-3.0-or-later
// A curve page: up to three curves in strips below the page header, each
// with its caption, grid labels and cursors; the correlation curves with
// the result line and the pipe diagram below them.
#include <cmath>
#include <vector>

#include "records/steuer.h"
#include "records/text_ids.h"
#include "platform/gui/device_context.h"
#include "print/gui/print_session.h"
#include "view/colors.h"
#include "view/curve_layout.h"
#include "records/curve_slots.h"
#include "view/gui/cursors.h"
#include "view/gui/plot.h"
#include "view/gui/result_panel.h"
#include "view/gui/ui_text.h"

namespace lc {

namespace {

// Prints one page of curves as strips stacked downwards. curvesOfPage picks the curves and
// stripHeight gives their common height; one index then selects caption, record and data, so
// kCaptions must keep the order of the printer records and kCurveSlots. For each strip the record
// gets its place and scale first, and the curve, axes, grid and cursors are drawn from it. y
// carries the position from strip to strip.
constexpr int32_t kCaptions[kPrintCurveCount] = {text::kCorrelationFunction, text::kTopFunction,
                                                 text::kCoherence,           text::kCrossSpectrum,
                                                 text::kSpectrumChannel1,    text::kSpectrumChannel2};

}  // namespace

bool PrintSession::drucken(gui::DeviceContext& dc, TachsenStruct& ta, TParameterStruct& pa, int32_t page) {
    // A negative pixel count is taken as 0, so the conversion to size_t cannot wrap and at least
    // one entry remains.
    std::vector<int32_t> columns(size_t(std::max(ta.ixpix, 0)) + 1);
    const gui::TextSource texts = gui::textsOf(st_);
    TErgebnisStruct& er = st_.ergebnisStruct;
    dc.selectFont(gui::FontId::KwPrnFNT5);
    dc.setTextColor(colorOf(kBlack));
    int32_t y = int32_t(ta.fdpmy);
    const int32_t xc = pageX(ta, 80);
    const int32_t h = fonts_.fnt5;
    const int32_t header = 2 * h + fonts_.fnt10;

    const CurvePage choice = curvesOfPage(pa, page);
    if (choice.shown == 0) return false;
    const int32_t s = stripHeight(choice.shown, ta);
    const std::array<TKurvenStruct*, kPrintCurveCount> records = printerCurves(st_);
    bool headerDrawn = false;
    for (int i = 0; i < kPrintCurveCount; ++i) {
        if (!choice.curves[i]) continue;
        if (!headerDrawn) {
            druckenhilf(dc, page);
            y += header;
            headerDrawn = true;
        }
        TKurvenStruct& k = *records[i];
        const std::vector<float>& values = st_.*kCurveSlots[i].data;
        const bool time = i == kPrintCorrelation || i == kPrintTop;
        dc.selectFont(gui::FontId::KwPrnFNT5);
        dc.setTextColor(colorOf(kBlack));
        dc.setBkOpaque(false);
        dc.textOut(xc, y, texts.line(kCaptions[i], 200));
        dc.setBkOpaque(true);

        // Read before kustruct gets the record, since the carried-over scale needs the old factor
        // together with the old zero line.
        const float oldScale = k.fnormfak;
        const int32_t oldZero = k.iynul;
        k.iyt = y + h;
        k.iyb = k.iyt + s;
        y = k.iyt;
        kustruct(time ? 1 : 0, time ? 2 : 0, k);
        // The old factor grows with the zero line's height: factor 2 at iynul 100 becomes 6 at
        // iynul 300. An oldZero of 0 cannot be divided by, so that case takes the scale from
        // fmaxkurv.
        if (i == kPrintCorrelation && pa.ucsteuer[steuer::kCorrelationScale] != steuer::kScaleEveryPass && oldZero != 0)
            k.fnormfak = oldScale * float(k.iynul) / float(oldZero);  // the screen's scale, carried over
        else if (time)
            k.fnormfak = curveScale(float(k.iynul), k.fmaxkurv);
        else if (i == kPrintCoherence)
            k.fnormfak = float(k.iynul);
        else
            k.fnormfak = curveScale(float(k.iynul), std::sqrt(std::max(float(k.fmaxkurv), 0.0f)));

        const size_t bins = size_t(pa.uiberechd2) + 1;
        // Only the coherence is drawn in several segments; a ucseg of 0 still gives one pass.
        const int segments = i == kPrintCoherence ? std::max<int>(1, pa.ucseg) : 1;
        for (int g = 0; g < segments; ++g) {
            const std::span<const float> part = i == kPrintCoherence && g > 0 ? spectrumSegment(values, bins, g)
                                                                              : std::span<const float>(values);
            if (i >= kPrintCrossSpectrum)
                finisqrtfkt(k, part, {}, columns);
            else
                finifkt(k, part, {}, columns);
            // The frame comes once, before the first segment; a filled rectangle drawn again would
            // cover the curves already there.
            if (g == 0) {
                if (i == kPrintSpectrum1)
                    dc.rectangle(k.ixl, k.iyt, k.ixr, k.iyb);
                else
                    kurverah(dc, k);
            }
            // The setting counts from the coherence: value 0 matches its strip, value 1 the next
            // curve's. The matching curve goes through kurveteil instead of kurve.
            if (!time && pa.ucsteuer[steuer::kFrequencyPlot] == i - kPrintCoherence)
                kurveteil(dc, k, columns);
            else
                kurve(dc, k, columns);
        }
        achsenkreuz(dc, k);

        if (time) {
            // raster and ergebnisprndarst receive pa, so kResultCurve names this strip's curve
            // while they run. The caller's choice is put back afterwards, or printing would change
            // it.
            const uint8_t shownCurve = pa.ucsteuer[steuer::kResultCurve];
            pa.ucsteuer[steuer::kResultCurve] = i == kPrintTop ? steuer::kCurveTop : steuer::kCurveCorrelation;
            raster(dc, 1, k, pa, er, values, texts);
            // Signed arithmetic keeps a cursor left of uiberechsegd4 negative: icurs 90 against
            // 100 with fzeitinc 0.001 gives a delay of -0.01.
            const float delay = float(k.icurs - int64_t(pa.uiberechsegd4)) * pa.fzeitinc;
            cursordarst(dc, texts, k.pecu, k.icursgr, delay, k);
            y += s + 3 * h;
            ergebnisprndarst(dc, st_, ta, pa, er, y);
            pa.ucsteuer[steuer::kResultCurve] = shownCurve;
            // A time strip moves y on by s + 9 * h in all, leaving room for the results; a
            // frequency strip needs s + 2 * h.
            y += 6 * h;
        } else {
            raster(dc, 1, k, pa, er, values, texts);
            cursor2darst(dc, texts, Pen1Solrot, k.icursligr, float(k.icursli) * pa.ffreqinc, k.icursregr,
                         float(k.icursre) * pa.ffreqinc, k);
            y += s + 2 * h;
        }
    }
    return choice.more;
}

}  // namespace lc
