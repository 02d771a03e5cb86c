// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/curve_layout.h"

#include <algorithm>
#include <cmath>

namespace lc {

// Turns the screen size into rectangles, zero lines, data windows and scales for the curve
// records. A grid of a fortieth of the screen width sets the column and row limits;
// layoutStartCurves reads them from scrachsStruct, so they must be filled first. It sets the
// rectangles and lets kustruct derive the drawing area. The window functions divide data lengths
// by rectangle widths, and scaleResultCurve relates a peak to the zero line.
void screenLayout(TachsenStruct& ta, int hr, int vr, int widthMm, int heightMm, int textHeight, int clientHeight) {
    ta.ixpix = hr - 8;
    ta.iraster = hr / 40;
    ta.ixbreite = widthMm;
    ta.iylaenge = heightMm;
    ta.fdpmx = widthMm > 0 ? float(hr) / widthMm : 0.0f;
    ta.fdpmy = heightMm > 0 ? float(vr) / heightMm : 0.0f;
    ta.ix1 = 8 * ta.iraster;
    ta.ix2 = ta.ixpix - 8 * ta.iraster;
    ta.itextheight = textHeight;
    ta.iypix = clientHeight - 10;
    ta.iy1 = int(ta.iypix - 8.5 * ta.iraster);
    ta.iy2 = int(ta.iypix - 7 * ta.iraster);
    ta.iy3 = int(ta.iypix - 4.5 * ta.iraster);
    ta.iy4 = int(ta.iypix - 1.5 * ta.iraster);
}

// Needs ixl, ixr, iyt and iyb set first. A rectangle from column 50 to 450 gives ixend 398 and
// iead 396.
void kustruct(uint8_t ucnux, uint8_t ucnuy, TKurvenStruct& kS) {
    kS.ixanf = 2;
    kS.ixend = (kS.ixr - kS.ixl) - 2;
    kS.iaad = 0;
    kS.iead = kS.ixend - 2;
    kS.iynul = ucnux == 0 ? (kS.iyb - kS.iyt) - 4 : (kS.iyb - kS.iyt) / 2;
    switch (ucnuy) {
        case 0: kS.ixnul = 2; break;
        case 1: kS.ixnul = (kS.ixr - kS.ixl) / 2; break;
        default: kS.ixnul = kS.ixl; break;
    }
}

// Only the rectangle is replaced: zero lines and usable columns stay those of the screen until
// kustruct runs on kS1.
void kuku(const TKurvenStruct& kS, TKurvenStruct& kS1, const TachsenStruct& ta) {
    kS1 = kS;
    kS1.ixl = int32_t(12.0f * ta.fdpmx);
    kS1.ixr = int32_t(190.0f * ta.fdpmx);
    kS1.iyt = ta.iraster;
    kS1.iyb = (ta.iy1 - ta.iraster - 1) / 2;
}

void layoutStartCurves(ProgramRecords& st) {
    const TachsenStruct& ta = st.scrachsStruct;

    auto noise = [&](TKurvenStruct& k, int left, int right) {
        k.ixl = left;
        k.ixr = right;
        k.iyt = ta.iy2 + 1;
        k.iyb = ta.iy4 - 1;
        k.ucvol = 0;
        k.ucintfloat = 0;
        k.ucrahm = 1;
        kustruct(1, 0, k);
        k.izoom = k.istauch = 1;
        k.ianfadr = 0;
        k.iendadr = k.ixend - k.ixanf;
        k.fnormfak = (k.iynul - 2) / 2048.0f;
    };
    noise(st.KgelbS, ta.iraster, ta.ix1 - 1);
    noise(st.KgruenS, ta.ix2 + 1, ta.ixpix - ta.iraster - 1);

    TKurvenStruct& kkf = st.KkkfS;
    kkf.uckorfreq = 0;
    kkf.ucintfloat = 1;
    kkf.ucvol = 0;
    kkf.ucrahm = 1;
    kkf.uclisy = 1;
    kkf.ixl = ta.iraster + 2;
    kkf.ixr = ta.ixpix - ta.iraster - 1;
    kkf.iyt = 2;
    kkf.iyb = (ta.iy1 - ta.iraster - 1) / 2;
    kustruct(1, 2, kkf);
    // Copying the whole record overwrites the cursor pen of KtopS, which has to differ from that
    // of KkkfS.
    const PenHandle topCursorPen = st.KtopS.pecu;
    st.KtopS = kkf;
    st.KtopS.pecu = topCursorPen;
    kustruct(1, 2, st.KtopS);

    TKurvenStruct& koh = st.KkohaeS;
    koh.uckorfreq = 1;
    koh.ucintfloat = 1;
    koh.ucvol = 0;
    koh.ucrahm = 1;
    koh.uclisy = 0;
    koh.uclire = 0;
    koh.ixl = ta.iraster + 2;
    koh.ixr = ta.ixpix - ta.iraster - 1;
    koh.iyt = (ta.iy1 - ta.iraster - 1) / 2 + 1;
    koh.iyb = ta.iy1 - ta.iraster - 1;
    koh.ifreq[0] = 0;
    kustruct(0, 0, koh);
    for (TKurvenStruct* k : {&st.KkreuzS, &st.Kspec1S, &st.Kspec2S}) {
        const PenHandle pen = k->peku;
        *k = koh;
        // A curve keeps its own pen through the copy; with none set yet (0) it takes the coherence
        // curve's.
        if (pen != 0) k->peku = pen;
        kustruct(0, 0, *k);
    }
}

void fitNoiseCurveZoom(TKurvenStruct& kS, float frechfreq) {
    kS.izoom = 1;
    const float samples = 0.1f * frechfreq;
    // Written as a negation so that NaN also leaves here with zoom 1.
    if (!(samples >= 1.0f)) return;  // below 10 Hz there is nothing to spread
    const int32_t n = samples < 1e9f ? int32_t(samples) : 1000000000;
    // Adding 1 keeps the shown time within the limit: 396 columns at 1000 Hz (100 samples) give
    // zoom 4, thus 99 samples.
    if (kS.ixend - 2 > n) kS.izoom = (kS.ixend - 2) / n + 1;
}

void resetCurveWindows(ProgramRecords& st, TParameterStruct& pa) {
    const int kkfColumns = std::max(1, st.KkkfS.ixr - st.KkkfS.ixl);
    pa.ianfangkkf = 0;
    pa.iendekkf = int32_t(pa.uiberechsegd2);
    // The extra 1 makes the whole range fit despite a remainder: 4096 bins over 1000 columns give
    // 5 bins per column.
    pa.istauchkkf = int32_t(pa.uiberechsegd2 / kkfColumns + 1);
    pa.icurskkf = int32_t(pa.uiberechsegd4);
    pa.icursgrkkf = pa.icurskkf / pa.istauchkkf;
    pa.izoomkkf = 1;
    pa.ianfangspec = 0;
    pa.iendespec = int32_t(pa.uiberechd2);
    pa.icursspec = int32_t(pa.uiberechd4);
    pa.iculispec = 0;
    pa.icurespec = int32_t(pa.uiberechd2);
    fitSpectrumWindow(st, pa);
}

void fitSpectrumWindow(const ProgramRecords& st, TParameterStruct& pa) {
    const int specColumns = std::max(1, st.KkohaeS.ixr - st.KkohaeS.ixl);
    pa.istauchspec = int32_t(pa.uiberechd2 / specColumns + 1);
    pa.izoomspec = 1;
    pa.icugrspec = pa.icursspec / pa.istauchspec;
    pa.iculigrspec = pa.iculispec / pa.istauchspec;
    pa.icuregrspec = pa.icurespec / pa.istauchspec;
}

void scaleResultCurve(TParameterStruct& pa, TKurvenStruct& kS, bool top) {
    const float h = float(kS.iynul);
    const float peak = kS.fmaxkurv;
    if (top) {
        kS.fnormfak = curveScale(h, peak);
        return;
    }
    switch (pa.ucsteuer[steuer::kCorrelationScale]) {
        case steuer::kScaleEveryPass: kS.fnormfak = curveScale(h, peak); break;
        case steuer::kScaleToFix:
            kS.fnormfak = curveScale(h, 10.0f * peak);
            pa.ucsteuer[steuer::kCorrelationScale] = steuer::kScaleFixed;
            break;
        case steuer::kScaleFixed:
            // With height 200, a first peak of 10 set the scale to 2. A later peak of 150 would
            // reach 300, so the scale drops to 200 / 300 and that peak is drawn 100 high.
            if (kS.fnormfak * peak > h) kS.fnormfak = curveScale(h, 2.0f * peak);
            break;
        default: break;
    }
}

float curveScale(float numerator, float denominator) {
    return denominator > 0 && std::isfinite(denominator) ? numerator / denominator : 0.0f;
}

// The span points into v and is valid only while v keeps its storage. With 10 values and length 4,
// segment 2 holds the last 2 and segment 3 is empty.
std::span<const float> spectrumSegment(const std::vector<float>& v, size_t length, int s) {
    const size_t from = std::min(v.size(), length * size_t(s));
    return std::span<const float>(v).subspan(from, std::min(length, v.size() - from));
}

}  // namespace lc
