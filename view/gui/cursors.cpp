// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/gui/cursors.h"

#include <algorithm>
#include <cmath>

#include "records/text_ids.h"
#include "view/cursor_columns.h"
#include "platform/gui/device_context.h"
#include "view/colors.h"
#include "view/format.h"
#include "view/gui/plot.h"
#include "view/gui/ui_text.h"

namespace lc {

namespace {

// Draws cursor lines and labels over a finished curve, works out the columns of three analysis
// results and edits the table of excluded bands. The drawing routines take a column counted from
// ixl + ixanf and limit it to the plot. cursor3darst reads the columns that cursorberechassi
// stored, so that one has to run first. In uclire, bit 0 turns the second band cursor off and bit
// 1 marks a first band limit still waiting for its partner.
int usableColumns(const TKurvenStruct& kS) { return kS.ixend - kS.ixanf; }

// The inner max keeps the upper bound at 0 for a plot without width, because std::clamp needs
// ordered bounds.
int clampColumn(int c, const TKurvenStruct& kS) { return std::clamp(c, 0, std::max(0, usableColumns(kS))); }

int truncColumn(float f) { return std::isfinite(f) ? int(std::clamp(f, -1.0e9f, 1.0e9f)) : 0; }

void cursorLine(gui::DeviceContext& dc, int x, const TKurvenStruct& kS) {
    dc.moveTo(x, kS.iyt + 2);
    dc.lineTo(x, kS.iyb - 2);
}

}  // namespace

void cursorberechassi(DspState& st) {
    // A private copy, so that the cursor fields set for the conversion do not move the cursors in
    // the stored record.
    TKurvenStruct copy = st.fbewertkkfopt[bewert::kCurve] == 1.0f ? st.KtopS : st.KkkfS;
    const float* data = st.fbewertkkfopt[bewert::kCurve] == 1.0f ? st.fkortop.data() : st.fkor.data();
    for (int i = 0; i < 3; ++i) {
        copy.icurs = truncColumn(st.fbewertkkfopt[bewert::kPeak1 + i]);
        cursorberech(0, copy, data);
        st.fbewertkkfopt[bewert::kColumn1 + i] = float(copy.icursgr);
    }
}

void cursordarst(gui::DeviceContext& dc, const gui::TextSource& texts, PenHandle cpen, int ixcur, float fdeltat,
                 const TKurvenStruct& kS) {
    const int x = kS.ixl + kS.ixanf + clampColumn(ixcur, kS);
    dc.setBkColor(colorOf(kWhite));
    dc.setBkOpaque(true);
    dc.selectPen(cpen);
    cursorLine(dc, x, kS);

    dc.selectPen(Pen1Solrot);
    dc.selectBrush(Brushweiss);
    dc.setTextColor(colorOf(kBlack));
    dc.selectFont(gui::FontId::KwSysFNT);
    const std::string label = " " + zahltoasc(1, fdeltat * 1000.0f) + texts.line(text::kUnitMilliseconds, 30);
    const QSize ext = dc.textExtent(label);
    int lx = x;
    // A label that would cross the right edge moves left: with ixr 500, a width of 60 and x 460 it
    // starts at 434.
    if (lx + ext.width() > kS.ixr - 6) lx = kS.ixr - ext.width() - 6;
    dc.rectangle(lx, kS.iyb - ext.height() - 4, lx + ext.width() + 3, kS.iyb - 1);
    dc.textOut(lx + 1, kS.iyb - ext.height() - 2, label);
}

void cursordarstausblend(gui::DeviceContext& dc, PenHandle cpen, int ixcur, const TKurvenStruct& kS) {
    dc.setBkColor(colorOf(kWhite));
    dc.selectPen(cpen);
    cursorLine(dc, kS.ixl + kS.ixanf + clampColumn(ixcur, kS), kS);
}

void cursor2darst(gui::DeviceContext& dc, const gui::TextSource& texts, PenHandle cpen, int ixculi, float freqli,
                  int ixcure, float freqre, const TKurvenStruct& kS) {
    dc.setBkColor(colorOf(kWhite));
    dc.setBkOpaque(true);
    dc.selectPen(cpen);
    dc.selectBrush(Brushweiss);
    dc.setTextColor(colorOf(kBlack));
    dc.selectFont(gui::FontId::KwSysFNT);
    ixculi = clampColumn(ixculi, kS);
    ixcure = clampColumn(ixcure, kS);
    const bool band = (kS.uclire & 1) == 0;
    const int base = kS.ixl + kS.ixanf;
    cursorLine(dc, base + ixculi, kS);
    if (band) cursorLine(dc, base + ixcure, kS);

    const std::string unit = texts.line(text::kUnitHertz, 30);
    const std::string left = " " + zahltoasc(1, freqli) + unit;
    const QSize le = dc.textExtent(left);
    const int lx = std::min(base + ixculi + 1, kS.ixr - 2 - le.width());
    const int ly = kS.iyt + 3;
    dc.rectangle(lx - 1, kS.iyt + 2, lx + le.width() + 1, ly + le.height() + 1);
    dc.textOut(lx, ly, left);
    if (!band) return;

    const std::string right = " " + zahltoasc(1, freqre) + unit;
    const QSize re = dc.textExtent(right);
    const int rx = std::min(base + ixcure + 1, kS.ixr - 2 - re.width());
    int ry = ly;
    // Both labels are already kept inside the plot here, so two labels pushed to the right edge
    // are separated as well: left at 100 and 50 wide, right at 120, puts the right one a row
    // lower.
    if (rx < lx + le.width()) ry += re.height() + 1;
    dc.rectangle(rx - 1, ry - 1, rx + re.width() + 1, ry + re.height() + 1);
    dc.textOut(rx, ry, right);
}

void cursor3darst(gui::DeviceContext& dc, PenHandle cpen, const TKurvenStruct& kS,
                  const float (&fbewertkkfopt)[bewert::kCount]) {
    dc.setBkColor(colorOf(kWhite));
    dc.setBkOpaque(true);
    dc.selectPen(cpen);
    dc.selectBrush(Brushweiss);
    dc.setTextColor(colorOf(kRed));
    dc.selectFont(gui::FontId::KwSysFNT);
    int xs[3];
    for (int i = 0; i < 3; ++i) {
        xs[i] = kS.ixl + kS.ixanf + clampColumn(truncColumn(fbewertkkfopt[bewert::kColumn1 + i]), kS);
        cursorLine(dc, xs[i], kS);
    }
    const QSize ext = dc.textExtent("8");
    // Drawn from 3 down to 1, so that number 1 ends on top where circles overlap.
    for (int i = 2; i >= 0; --i) {
        const int x = xs[i];
        dc.ellipse(x - ext.width(), kS.iyb - ext.height(), x + ext.width(), kS.iyb);
        dc.textOut(x - ext.width() / 2 + 1, kS.iyb - ext.height() + 1, std::to_string(i + 1));
    }
}

// The column is not used: kurve repaints its whole span, so other cursors in it vanish too and
// must be drawn again.
void cursorloesch(gui::DeviceContext& dc, int, const TKurvenStruct& kS, std::span<const int32_t> ifunction) {
    kurve(dc, kS, ifunction);
}

// Entry 0 of ifreq counts the closed bands; band k has its limits at 2k - 1 and 2k, and a waiting
// first limit sits at 2n + 1, outside the count.
int auseinblend(int32_t ifreqneu, TKurvenStruct& kS) {
    // The packed record is indexed in place: no pointer or reference into it.
    const int n = kS.ifreq[0];
    const bool pending = (kS.uclire & 2) != 0;
    if (n >= 10 || n < 0) return 6;
    if (!pending) {
        for (int k = 1; k <= n; ++k) {
            if (kS.ifreq[2 * k - 1] <= ifreqneu && ifreqneu <= kS.ifreq[2 * k]) {
                // Later pairs move down one place: deleting band 1 of 3 puts bands 2 and 3 at 1
                // and 2.
                for (int j = k; j < n; ++j) {
                    kS.ifreq[2 * j - 1] = kS.ifreq[2 * j + 1];
                    kS.ifreq[2 * j] = kS.ifreq[2 * j + 2];
                }
                kS.ifreq[0] = n - 1;
                return 1;
            }
        }
    }
    // Tested after the search, so that a full table of nine can still lose a band.
    if (n >= 9) return 6;
    if (!pending) {
        kS.ifreq[2 * n + 1] = ifreqneu;
        kS.uclire |= 2;
        return 0;
    }
    const int32_t stored = kS.ifreq[2 * n + 1];
    // Limits are kept in ascending order, which the containment test above relies on: 120 followed
    // by 80 is stored as 80 to 120.
    if (ifreqneu < stored) {
        kS.ifreq[2 * n + 1] = ifreqneu;
        kS.ifreq[2 * n + 2] = stored;
    } else {
        kS.ifreq[2 * n + 2] = ifreqneu;
    }
    kS.ifreq[0] = n + 1;
    kS.uclire &= uint8_t(~2u);
    return 1;
}

}  // namespace lc
