// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/correlation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>

#include "dsp/array_search.h"
#include "dsp/buffer_fit.h"
#include "dsp/evaluation_kernels.h"
#include "dsp/fft.h"
#include "dsp/spectra.h"
#include "dsp/vector_clones.h"
#include "records/curve_view_state.h"

namespace lc {

namespace {

constexpr float kFlatPeak = 1.0e-5f;  // keeps the scale of a flat curve finite

// The band [lo, hi) of a curve, kept inside the spectrum.
struct Band {
    uint32_t lo, hi;
};
Band bandOf(const TKurvenStruct& kS, uint32_t half) {
    const auto clampBin = [half](int32_t b) { return static_cast<uint32_t>(std::clamp<int32_t>(b, 0, int32_t(half))); };
    const uint32_t lo = clampBin(kS.icursli);
    return {lo, std::max(lo, clampBin(kS.icursre))};
}

// sin^2 band window over [lo, hi), by a rotation in double precision
// (re-seeded now and then) instead of one sine per bin.
class HanningWindow {
public:
    HanningWindow(uint32_t lo, uint32_t hi) {
        const uint32_t w = hi - lo < 1 ? 1 : hi - lo;
        step_ = double(float(std::numbers::pi / double(w)));
        cs_ = std::cos(step_), sn_ = std::sin(step_);
        seed(0);
    }
    // Weight of the m-th bin of the band, m = 0, 1, 2, ... in order.
    float next() {
        if (m_ % 1024 == 0) seed(m_);
        const float w = float(s_ * s_);
        const double s = s_ * cs_ + c_ * sn_;
        c_ = c_ * cs_ - s_ * sn_;
        s_ = s;
        ++m_;
        return w;
    }

private:
    void seed(uint32_t m) { s_ = std::sin(step_ * m), c_ = std::cos(step_ * m); }
    double step_, cs_, sn_;
    double s_ = 0, c_ = 1;
    uint32_t m_ = 0;
};

// Value of bin b of the cross spectrum, TOP-weighted when asked for.
inline void crossBin(const DspState& st, uint32_t b, bool top, float& xr, float& xi) {
    xr = st.fspec12real[b];
    xi = st.fspec12imag[b];
    if (top) topWeighted(xr, xi, st.fspec1[b], st.fspec2[b], xr, xi);
}

// Clears a bin and its mirror.
inline void clearBin(float* re, float* im, uint32_t n, uint32_t b) {
    re[b] = im[b] = 0.0f;
    re[n - b] = im[n - b] = 0.0f;
}

// Everything outside the band and inside the excluded bands (the band table
// is copied out of the packed record before it is read).
void clearOutsideBand(float* re, float* im, uint32_t n, Band band, const TParameterStruct& pa) {
    int32_t ifreq[20];
    std::memcpy(ifreq, pa.ifreq, sizeof ifreq);
    const uint32_t half = n / 2;
    for (uint32_t b = 0; b < band.lo; ++b) clearBin(re, im, n, b);
    for (uint32_t b = band.hi; b <= half; ++b) clearBin(re, im, n, b);
    const int32_t bands = std::clamp<int32_t>(ifreq[0], 0, 9);
    for (int32_t k = 1; k <= bands; ++k) {
        const int32_t first = std::max<int32_t>(ifreq[2 * k - 1], 0);
        const int32_t last = std::min<int32_t>(ifreq[2 * k], int32_t(half));
        for (int32_t b = first; b <= last; ++b) clearBin(re, im, n, uint32_t(b));
    }
}

// Bins lo..hi-1 of the cross spectrum, TOP-weighted when asked for, and
// their mirrors (rectangle window).
LC_VECTOR_CLONES void bandValues(const float* __restrict s12r, const float* __restrict s12i, const float* __restrict s1,
                                 const float* __restrict s2, uint32_t lo, uint32_t hi, uint32_t n, bool top,
                                 float* __restrict re, float* __restrict im) {
    float* __restrict reMirror = re + n;
    float* __restrict imMirror = im + n;
    for (std::ptrdiff_t b = lo; b < std::ptrdiff_t(hi); ++b) {
        float xr = s12r[b], xi = s12i[b];
        if (top) topWeighted(xr, xi, s1[b], s2[b], xr, xi);
        re[b] = xr, im[b] = xi;
        reMirror[-b] = xr, imMirror[-b] = -xi;
    }
}

// The Hanning band window (when chosen) over the band and its mirror, then
// everything outside the band and inside the excluded bands cleared. The
// window is real, so it scales a combined spectrum of both curves alike.
void windowAndLimitBand(const TParameterStruct& pa, Band band, uint32_t n, float* re, float* im) {
    if (pa.ucsteuer[steuer::kWindow] != steuer::kWindowRectangle) {
        HanningWindow window(band.lo, band.hi);
        for (uint32_t b = band.lo; b < band.hi; ++b) {
            const float w = window.next();
            re[b] *= w, im[b] *= w;
            re[n - b] *= w, im[n - b] *= w;
        }
    }
    clearOutsideBand(re, im, n, band, pa);
}

// The weighted band spectrum of one curve into re/im (Hermitian).
void bandSpectrum(const DspState& st, const TParameterStruct& pa, Band band, bool top, float* re, float* im) {
    const uint32_t n = pa.uiberechpkte;
    bandValues(st.fspec12real.data(), st.fspec12imag.data(), st.fspec1.data(), st.fspec2.data(), band.lo, band.hi, n,
               top, re, im);
    windowAndLimitBand(pa, band, n, re, im);
}

void windowLags(const float* x, uint32_t n, float* fko, float scale) {
    if (!lagWindowAvx512(x, n, fko, scale)) lagWindow(x, n, fko, scale);
}

// Highest peak and its delay of one curve; the cursor follows the peak
// unless the result is taken at the cursor.
void evaluatePeak(TParameterStruct& pa, TKurvenStruct& kS, TErgebnisStruct& er, const float* fko) {
    const auto half = int32_t(pa.uiberechpkte / 2);
    int32_t at = 0;
    float peak = fmaxarray(1, 0, half, at, nullptr, fko);
    if (!(peak >= kFlatPeak)) peak = kFlatPeak;  // also a curve of NaNs
    pa.fmaxkkf = peak;
    pa.imaxadrkkf = at;
    kS.fmaxkurv = peak;

    paraergeb(0, at, pa, er, kS);
    if (pa.ucsteuer[steuer::kResultAtCursor] == 0) paraergeb(1, at, pa, er, kS);  // the cursor follows the peak
    pa.ucseglauf = 1;
}

// Largest real or imaginary part in magnitude over [lo, hi). Without the
// sign bit the bit patterns of floats order like their magnitudes (a NaN
// above infinity), and an integer maximum runs in vectors.
LC_VECTOR_CLONES float largestMagnitude(const float* __restrict re, const float* __restrict im, uint32_t lo,
                                        uint32_t hi) {
    uint32_t largest = 0;
    for (uint32_t b = lo; b < hi; ++b) {
        const uint32_t r = std::bit_cast<uint32_t>(re[b]) & 0x7fffffffu;
        const uint32_t i = std::bit_cast<uint32_t>(im[b]) & 0x7fffffffu;
        largest = std::max(largest, std::max(r, i));
    }
    return std::bit_cast<float>(largest);
}

int packingExponent(const DspState& st, Band band) {
    const float largest = largestMagnitude(st.fspec12real.data(), st.fspec12imag.data(), band.lo, band.hi);
    if (!(largest > 0.0f) || !std::isfinite(largest)) return 0;
    int e = 0;
    std::frexp(largest, &e);
    return std::clamp(e, -100, 100);
}

// Both curves from one inverse transform. The two band spectra are
// Hermitian, so their inverse transforms are real: Z = Xkkf + i 2^e Xtop
// transforms into the correlation (real part) and the scaled TOP function
// (imaginary part). Both records take their band and excluded bands from the
// same parameter fields, so one clearing serves both.
void bothCurves(DspState& st, TParameterStruct& pa, TErgebnisStruct& er) {
    const uint32_t n = pa.uiberechpkte;
    float* re = st.freal1.data();
    float* im = st.freal2.data();
    const int k = steuer::kindIndex(pa.ucsteuer);
    const uint8_t v = pa.ucsteuer[steuer::kAutoFilter];

    paku(0, st.KkkfS, pa);
    const Band band = bandOf(st.KkkfS, n / 2);
    pa.ucseglauf = 1;
    kohaerenz(st, pa);

    const int e = packingExponent(st, band);
    const float up = std::ldexp(1.0f, e), down = std::ldexp(1.0f, -e);
    if (!foldBothCurvesAvx512(st.fspec12real.data(), st.fspec12imag.data(), st.fspec1.data(), st.fspec2.data(), band.lo,
                              band.hi, n, up, re, im))
        foldBothCurves(st.fspec12real.data(), st.fspec12imag.data(), st.fspec1.data(), st.fspec2.data(), band.lo,
                       band.hi, n, up, re, im);
    if (band.lo == 0 && band.hi > 0) {
        // Only the real part of bin 0 reaches a real result.
        float ar, ai, br, bi;
        crossBin(st, 0, false, ar, ai);
        crossBin(st, 0, true, br, bi);
        re[0] = re[n] = ar;
        im[0] = im[n] = br * up;
    }
    windowAndLimitBand(pa, band, n, re, im);

    fft(st.fftplan, 1, n, re, im);
    re[n] = re[0];
    im[n] = im[0];

    pa.ucsteuer[steuer::kResultCurve] = steuer::kCurveCorrelation;
    windowLags(re, n, st.fkor.data(), 1.0f);
    evaluatePeak(pa, st.KkkfS, er, st.fkor.data());
    er.fugr[k][v] = float(st.KkkfS.icursli) * pa.ffreqinc;
    er.fogr[k][v] = float(st.KkkfS.icursre) * pa.ffreqinc;

    paku(0, st.KtopS, pa);
    pa.ucsteuer[steuer::kResultCurve] = steuer::kCurveTop;
    windowLags(im, n, st.fkortop.data(), down);
    evaluatePeak(pa, st.KtopS, er, st.fkortop.data());
    er.fugr[k][v + 2] = float(st.KtopS.icursli) * pa.ffreqinc;
    er.fogr[k][v + 2] = float(st.KtopS.icursre) * pa.ffreqinc;
}

}  // namespace

void dissipation(DspState& st, TParameterStruct& pa, TKurvenStruct& kS) {
    kohaerenz(st, pa);
    const uint32_t n = pa.uiberechpkte;
    bandSpectrum(st, pa, bandOf(kS, n / 2), pa.ucsteuer[steuer::kResultCurve] == steuer::kCurveTop, st.freal1.data(),
                 st.freal2.data());
}

void kkfbekur(DspState& st, TParameterStruct& pa, TKurvenStruct& kS, TErgebnisStruct& er,
              std::span<int32_t> /*iko: the columns are prepared by the plot code*/, std::span<float> fko) {
    const uint32_t n = pa.uiberechpkte;
    if (!buffersFitSetUp(st, pa) || !steuer::resultSlotValid(pa.ucsteuer) || fko.size() < n / 2 + 1) return;
    pa.ucseglauf = 1;
    dissipation(st, pa, kS);
    // The band spectrum is Hermitian: its inverse transform is real, and one
    // transform of half the length gives it.
    if (st.fftplan.size() != n) st.fftplan.prepare(n);
    st.fftplan.inverseToReal(st.freal1.data(), st.freal2.data());
    st.freal1[n] = st.freal1[0];
    windowLags(st.freal1.data(), n, fko.data(), 1.0f);
    evaluatePeak(pa, kS, er, fko.data());
}

void kkfberech(DspState& st, TParameterStruct& pa, TErgebnisStruct& er) {
    if (!buffersFitSetUp(st, pa) || !steuer::resultSlotValid(pa.ucsteuer)) return;
    // Normally the set-up has prepared the plan with the buffers.
    if (st.fftplan.size() != pa.uiberechpkte) st.fftplan.prepare(pa.uiberechpkte);
    const uint8_t curve = pa.ucsteuer[steuer::kResultCurve];
    const int k = steuer::kindIndex(pa.ucsteuer);
    const uint8_t v = pa.ucsteuer[steuer::kAutoFilter];
    if (pa.ucsteuer[steuer::kShowCorrelation] == 1 && pa.ucsteuer[steuer::kShowTop] == 1 &&
        st.fftplan.size() == pa.uiberechpkte) {
        bothCurves(st, pa, er);
    } else {
        if (pa.ucsteuer[steuer::kShowCorrelation] == 1) {
            paku(0, st.KkkfS, pa);
            pa.ucsteuer[steuer::kResultCurve] = steuer::kCurveCorrelation;
            kkfbekur(st, pa, st.KkkfS, er, st.ikor, st.fkor);
            er.fugr[k][v] = float(st.KkkfS.icursli) * pa.ffreqinc;
            er.fogr[k][v] = float(st.KkkfS.icursre) * pa.ffreqinc;
        }
        if (pa.ucsteuer[steuer::kShowTop] == 1) {
            paku(0, st.KtopS, pa);
            pa.ucsteuer[steuer::kResultCurve] = steuer::kCurveTop;
            kkfbekur(st, pa, st.KtopS, er, st.ikortop, st.fkortop);
            er.fugr[k][v + 2] = float(st.KtopS.icursli) * pa.ffreqinc;
            er.fogr[k][v + 2] = float(st.KtopS.icursre) * pa.ffreqinc;
        }
    }
    pa.ucsteuer[steuer::kResultCurve] = curve;
}

void paraergeb(uint8_t ucmacu, int32_t iadr, TParameterStruct& pa, TErgebnisStruct& er, TKurvenStruct& kS) {
    kS.icurs = iadr;
    if (!steuer::resultSlotValid(pa.ucsteuer)) return;
    const int k = steuer::kindIndex(pa.ucsteuer);
    const int v = steuer::variantIndex(pa.ucsteuer);
    const auto zero = static_cast<int32_t>(pa.uiberechsegd4);
    const float delay = float(iadr - zero) * pa.fzeitinc;
    if (ucmacu == 0) {
        er.ikkfdelth[k][v] = iadr;
        er.fkkfdelth[k][v] = delay;
    } else {
        er.ikkfdeltc[k][v] = iadr;
        er.fkkfdeltc[k][v] = delay;
    }
    // Copies for the three-point measurement: [0] first, [1] second, [2] difference.
    const uint8_t phase = pa.ucsteuer[steuer::kThreePointPhase];
    if (phase == 1) {
        er.ikkfdelt3pkt[0] = iadr;
        er.fkkfdelt3pkt[0] = delay;
    } else if (phase >= 2) {
        er.ikkfdelt3pkt[1] = iadr;
        er.fkkfdelt3pkt[1] = delay;
    }
    if (phase != 0) {
        er.ikkfdelt3pkt[2] = er.ikkfdelt3pkt[0] - er.ikkfdelt3pkt[1];
        er.fkkfdelt3pkt[2] = er.fkkfdelt3pkt[0] - er.fkkfdelt3pkt[1];
    }
}

void erku(uint8_t uckkftop, TParameterStruct& pa, TErgebnisStruct& er, TKurvenStruct& kS) {
    if (!steuer::resultSlotValid(pa.ucsteuer)) return;
    const int k = steuer::kindIndex(pa.ucsteuer);
    const int v = pa.ucsteuer[steuer::kAutoFilter] + (uckkftop != 0 ? 2 : 0);
    kS.icurs = pa.ucsteuer[steuer::kResultAtCursor] == 0 ? er.ikkfdelth[k][v] : er.ikkfdeltc[k][v];
}

}  // namespace lc
