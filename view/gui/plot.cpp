// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/gui/plot.h"

#include <algorithm>
#include <cmath>

#include "records/text_ids.h"
#include "dsp/correlation.h"
#include "view/cursor_columns.h"
#include "dsp/leak_position.h"
#include "platform/gui/device_context.h"
#include "view/colors.h"
#include "view/format.h"
#include "view/gui/ui_text.h"

namespace lc {

namespace {

// Turns measured samples into one height per pixel column and draws them with frame, axes, grid
// and scale labels. finifkt or finisqrtfkt has to fill the column array before kurve draws it;
// both run through prepare, where Reduce chooses how several samples become one column. Excluded
// bands travel in the same array as kBandMarker, which kurve looks for. TKurvenStruct carries the
// plot geometry as well as the data range, and heights count upwards from the zero line at iyt +
// iynul.
enum class Reduce { Extreme, SqrtMax };

float sampleAt(const TKurvenStruct& kS, std::span<const float> f, std::span<const int32_t> i, int64_t a) {
    return kS.ucintfloat ? f[size_t(a)] : float(i[size_t(a)]);
}

void prepare(TKurvenStruct& kS, std::span<const float> f, std::span<const int32_t> ints, std::span<int32_t> out,
             Reduce how) {
    const int n = kS.ixend - kS.ixanf;
    if (kS.istauch == 0) kS.istauch = 1;
    // istauch samples share one group and a group fills izoom columns: 1000 samples with istauch 4
    // and izoom 1 need 250 columns, and in a plot of 400 they start at column 75.
    int w = ((kS.iendadr - kS.ianfadr) / kS.istauch) * kS.izoom;
    int off = (n - w) / 2;
    // Data wider than the plot starts at its left edge and is cut at the right.
    if (off < 0) {
        off = 0;
        w = n;
    }
    if (kS.uclisy == 0) off = 0;

    const int64_t outLen = int64_t(out.size());
    // Column n is cleared too, because kurve looks one column past the last one it draws.
    for (int64_t c = 0; c <= n && c < outLen; ++c) out[size_t(c)] = 0;
    if (kS.izoom == 0) kS.izoom = 1;

    const int64_t dataLen = int64_t(kS.ucintfloat ? f.size() : ints.size());
    const int groups = w / kS.izoom;
    for (int g = 0; g < groups; ++g) {
        const int64_t a = int64_t(g) * kS.istauch + kS.ianfadr;
        if (a < 0) continue;
        if (a >= dataLen) break;
        float value;
        if (kS.istauch == 1) {
            value = sampleAt(kS, f, ints, a);
        } else {
            const int64_t end = std::min<int64_t>(a + kS.istauch, dataLen);
            float mx = sampleAt(kS, f, ints, a), mn = mx;
            for (int64_t j = a + 1; j < end; ++j) {
                const float s = sampleAt(kS, f, ints, j);
                mx = std::max(mx, s);
                mn = std::min(mn, s);
            }
            // The value furthest from zero wins with its sign: 3 and -5 give -5, while 3 and -3
            // give 3.
            value = how == Reduce::SqrtMax ? mx : (mn < 0 && -mn > mx ? mn : mx);
        }
        // Negative values become 0 first, as their root would not be a number.
        if (how == Reduce::SqrtMax) value = std::sqrt(std::max(value, 0.0f));
        const float scaled = std::trunc(value * kS.fnormfak);
        // A scale that is not a number (no data yet) draws on the zero line.
        const int32_t height = std::isfinite(scaled) ? int32_t(std::clamp(scaled, -2.0e9f, 2.0e9f)) : 0;
        for (int j = 0; j < kS.izoom; ++j) {
            const int64_t c = int64_t(g) * kS.izoom + off + j;
            if (c >= 0 && c < outLen) out[size_t(c)] = height;
        }
    }

    if (kS.uckorfreq != 1) return;
    const int bands = std::clamp(int(kS.ifreq[0]), 0, 9);
    for (int k = 1; k <= bands; ++k) {
        // Data index to column: with ianfadr 100, istauch 4 and izoom 1, a band from 180 to 220
        // covers columns 20 to 30. The product is formed in 64 bits so that it cannot overflow.
        const int c1 = int((int64_t(kS.ifreq[2 * k - 1]) - kS.ianfadr) * kS.izoom / kS.istauch);
        int c2 = int((int64_t(kS.ifreq[2 * k]) - kS.ianfadr) * kS.izoom / kS.istauch);
        c2 = std::min(c2, w);
        if (c1 > 0 && c1 <= w)
            for (int64_t c = c1; c <= c2 && c < outLen; ++c) out[size_t(c)] = kBandMarker;
    }
}

// Reads outside the array give the zero line, so kurve may ask for neighbours beyond either end.
int32_t columnAt(std::span<const int32_t> v, int64_t i) { return i >= 0 && i < int64_t(v.size()) ? v[size_t(i)] : 0; }

}  // namespace

void finifkt(TKurvenStruct& kS, std::span<const float> f, std::span<const int32_t> i, std::span<int32_t> out) {
    prepare(kS, f, i, out, Reduce::Extreme);
}

// The root is taken once per column, after the reduction; since it rises with its argument, the
// largest sample still decides.
void finisqrtfkt(TKurvenStruct& kS, std::span<const float> f, std::span<const int32_t> i, std::span<int32_t> out) {
    prepare(kS, f, i, out, Reduce::SqrtMax);
}

int kurve(gui::DeviceContext& dc, const TKurvenStruct& kS, std::span<const int32_t> ifunction) {
    const int m = kS.iead - kS.iaad;
    if (m < 1) return -1;

    dc.selectPen(kS.peku);
    dc.selectBrush(kS.brhi);
    const int inset = kS.ucrahm == 1 ? 1 : 0;
    const int x0 = kS.ixl + kS.ixanf + kS.iaad;
    // Wipes the old curve and any cursors in the span; the inset spares the frame line.
    dc.fillRect(x0, kS.iyt + inset, kS.ixl + kS.ixanf + kS.iead, kS.iyb - inset, kS.brhi);

    const int vmax = kS.iynul - 2;
    const int vmin = (kS.iyt - kS.iyb) + kS.iynul + 2;
    // Keeps the curve two pixels inside the plot: iyt 100, iyb 300 and iynul 100 allow -98 to 98.
    // The min keeps the bounds ordered in a plot that is too low.
    auto v = [&](int64_t i) { return std::clamp(columnAt(ifunction, i), std::min(vmin, vmax), vmax); };
    const int y0 = kS.iyt + kS.iynul;

    if (kS.ucvol == 0) {
        // The line starts halfway to the column on its left and ends halfway to the one on its
        // right, so spans drawn separately meet: neighbours of 30 and 50 give 40.
        dc.moveTo(x0, y0 - (v(std::max(kS.iaad - 1, 0)) + v(kS.iaad)) / 2);
        dc.lineTo(x0, y0 - v(kS.iaad));
        for (int i = 1; i < m; ++i) dc.lineTo(x0 + i, y0 - v(int64_t(kS.iaad) + i));
        dc.lineTo(x0 + m - 1, y0 - (v(int64_t(kS.iead) - 1) + v(kS.iead)) / 2);
    } else {
        for (int i = 0; i < m; ++i) {
            dc.moveTo(x0 + i, y0);
            dc.lineTo(x0 + i, y0 - v(int64_t(kS.iaad) + i));
        }
    }

    // Drawn last, so that the excluded bands stand over the curve.
    if (kS.uckorfreq == 1 && kS.ifreq[0] != 0) {
        dc.selectPen(kS.peachs);
        for (int i = 0; i < m; ++i) {
            if (columnAt(ifunction, int64_t(kS.iaad) + i) != kBandMarker) continue;
            dc.moveTo(x0 + i, kS.iyb - inset);
            dc.lineTo(x0 + i, kS.iyt + inset);
        }
    }
    return 1;
}

void kurveteil(gui::DeviceContext& dc, TKurvenStruct& kS, std::span<const int32_t> ifunction) {
    if (kS.uclire & 1) {
        kurve(dc, kS, ifunction);
        return;
    }
    // kurve takes its span and fill mode from the record, so these fields are changed for three
    // passes, outline on both sides and filled between the band cursors, and put back at the end.
    // A span without columns is skipped by kurve.
    const int32_t iaad = kS.iaad, iead = kS.iead;
    const uint8_t ucvol = kS.ucvol;
    kS.ucvol = 0;
    kS.iaad = 0;
    kS.iead = kS.icursligr;
    kurve(dc, kS, ifunction);
    kS.iaad = kS.icursregr;
    kS.iead = iead;
    kurve(dc, kS, ifunction);
    kS.ucvol = 1;
    kS.iaad = kS.icursligr;
    kS.iead = kS.icursregr;
    kurve(dc, kS, ifunction);
    kS.iaad = iaad;
    kS.iead = iead;
    kS.ucvol = ucvol;
}

// Both branches fill the whole plot area, so this must come before the curve and the axes.
void kurverah(gui::DeviceContext& dc, const TKurvenStruct& kS) {
    dc.selectBrush(kS.brhi);
    if (kS.ucrahm == 1) {
        dc.selectPen(kS.peachs);
        dc.rectangle(kS.ixl, kS.iyt, kS.ixr, kS.iyb);
    } else {
        dc.fillRect(kS.ixl, kS.iyt, kS.ixr, kS.iyb, kS.brhi);
    }
}

void achsenkreuz(gui::DeviceContext& dc, const TKurvenStruct& kS) {
    dc.selectPen(kS.peachs);
    if (kS.ixnul != kS.ixl) {
        dc.moveTo(kS.ixl + kS.ixnul, kS.iyt + 2);
        dc.lineTo(kS.ixl + kS.ixnul, kS.iyb - 2);
    }
    dc.moveTo(kS.ixl + 2, kS.iyt + kS.iynul);
    dc.lineTo(kS.ixr - 2, kS.iyt + kS.iynul);
}

void raster(gui::DeviceContext& dc, uint8_t ucmioh, const TKurvenStruct& kS, const TParameterStruct& pa,
            const TErgebnisStruct& er, std::span<const float> ffunction, const gui::TextSource& texts) {
    dc.selectFont(gui::FontId::KwPrnFNT5);
    dc.selectPen(Pen1Dotschwarz);
    dc.setTextColor(colorOf(kBlack));
    dc.setBkOpaque(false);
    const int sx = (kS.ixend - kS.ixanf) / 6;
    const int sy = ((kS.iyb - kS.iyt) - 4) / 6;
    // A framed plot leaves out the outermost lines, where the frame already is.
    const int first = kS.ucrahm == 1 ? 1 : 0, last = kS.ucrahm == 1 ? 5 : 6;
    const int x0 = kS.ixl + kS.ixanf;
    for (int i = first; i <= last; ++i) {
        dc.moveTo(x0 + i * sx, kS.iyt + 2);
        dc.lineTo(x0 + i * sx, kS.iyb - 2);
        dc.moveTo(x0, kS.iyt + 2 + i * sy);
        dc.lineTo(kS.ixl + kS.ixend, kS.iyt + 2 + i * sy);
    }
    if (ucmioh == 0) {
        dc.setBkOpaque(true);
        return;
    }

    // Labels from private copies: the caller's records stay as they are.
    TKurvenStruct k = kS;
    TParameterStruct p = pa;
    TErgebnisStruct e = er;
    const float* data = ffunction.empty() ? nullptr : ffunction.data();
    const int fontHeight = dc.fontHeight();
    auto label = [&](int x, int y, const std::string& text) {
        dc.textOut(x - dc.textExtent(text).width() / 2, y, text);
    };
    const int kind = steuer::kindIndex(p.ucsteuer);
    const int variant = steuer::variantIndex(p.ucsteuer);
    if (k.uclisy == 1) {
        // Placing the cursor at the first column makes cursorberech return the data index there in
        // icurs.
        k.icursgr = k.icursligr = k.icursregr = k.ixanf;
        cursorberech(1, k, data);
        const double c0 = k.icurs;
        // The right end mirrors the left: with data from 0 to 1199 and c0 = 300 the plot ends at
        // 899, and (1199 - 300 - 300 + 1) / 6 gives a step of 100.
        const double step = (double(k.iendadr) + (k.ianfadr - c0) - c0 + 1.0) / 6.0;
        for (int i = first; i <= last; ++i) {
            const double c = c0 + i * step;
            const int x = x0 + i * sx;
            const double delay = double(p.fzeitinc) * 1000.0 * ((c - double(p.uiberechsegd4)) - 0.5);
            label(x, kS.iyb + 2, zahltoasc(1, float(delay)));
            // The second row shows the distance belonging to that index; fd1h may be read only
            // after paraergeb and ergebnisberech have run in this order.
            paraergeb(0, int32_t(c), p, e, k);
            ergebnisberech(p, e);
            label(x, kS.iyb + fontHeight + 2, zahltoasc(1, e.fd1h[kind][variant]));
        }
        dc.textOut(x0 + 5 * sx + (2 * sx) / 3, kS.iyb + 2, texts.line(text::kUnitMilliseconds, 30));
        dc.textOut(x0 + 5 * sx + (2 * sx) / 3, kS.iyb + fontHeight + 2, texts.line(text::kUnitMetres, 30));
    } else {
        for (int i = first; i <= last; ++i) {
            // The column is that of the grid line, and cursorberech turns it into a data index:
            // index 250 at 2 Hz per step is labelled 500.
            k.icursgr = k.icursligr = k.icursregr = i * sx;
            cursorberech(1, k, data);
            label(x0 + i * sx, kS.iyb + 2, zahltoasc(0, float(k.icurs) * p.ffreqinc));
        }
        dc.textOut(x0 + 5 * sx + (2 * sx) / 3, kS.iyb + 2, texts.line(text::kUnitHertz, 30));
    }
    dc.setBkOpaque(true);
}

}  // namespace lc
