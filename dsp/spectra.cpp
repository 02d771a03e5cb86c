// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/spectra.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "dsp/array_search.h"
#include "dsp/buffer_fit.h"
#include "dsp/evaluation_kernels.h"
#include "dsp/fft.h"
#include "dsp/pass_kernels.h"
#include "dsp/vector_clones.h"

namespace lc {

namespace {

// Highest bin of the low-frequency cut: everything at or below 5 Hz.
uint32_t lowCutBins(const TParameterStruct& pa) {
    const uint32_t half = pa.uiberechpkte / 2;
    const double k = 5.0 / pa.ffreqinc;
    if (!(k >= 0.0 && k < double(half))) return half;  // also a zero, negative or broken bin width
    return static_cast<uint32_t>(k);
}

}  // namespace

LC_VECTOR_CLONES void datinreal(uint32_t uianfang, uint32_t uiende, float fmit, const int32_t* ik, float* fr) {
    if (uiende <= uianfang) return;
    const int32_t* __restrict from = ik + uianfang;
    float* __restrict to = fr;
    const uint32_t count = uiende - uianfang;
    for (uint32_t i = 0; i < count; ++i) to[i] = static_cast<float>(from[i]) - fmit;
}

namespace {

// The first half of datwan: both blocks minus their means into freal1/freal2
// (h = N/2 samples) and zeros from there to `zerosUntil`. False, with
// nothing done, where the buffers do not fit the set-up.
bool fillBlocks(DspState& st, TParameterStruct& pa, uint32_t zerosUntil) {
    const uint32_t n = pa.uiberechpkte;
    const uint32_t h = pa.uiberechd2;
    if (!buffersFitSetUp(st, pa) || h > n / 2 || st.ikanal1.size() < h || st.ikanal2.size() < h) return false;

    const int32_t* source1 = st.ikanal1.data();
    const int32_t* source2 = st.ikanal2.data();
    switch (pa.ucsteuer[steuer::kKind]) {
        case 1: source2 = st.ikanal1.data(); break;  // auto-correlation of the yellow channel
        case 2: source1 = st.ikanal2.data(); break;  // auto-correlation of the green channel
        default: break;
    }
    if (!samplesToFloatAvx512(source1, h, st.fmittelwert1, st.freal1.data()))
        datinreal(0, h, st.fmittelwert1, source1, st.freal1.data());
    if (!samplesToFloatAvx512(source2, h, st.fmittelwert2, st.freal2.data()))
        datinreal(0, h, st.fmittelwert2, source2, st.freal2.data());
    std::fill(st.freal1.begin() + h, st.freal1.begin() + zerosUntil, 0.0f);
    std::fill(st.freal2.begin() + h, st.freal2.begin() + zerosUntil, 0.0f);
    return true;
}

// The transformed pair in freal1/freal2 into the accumulated spectra.
void accumulatePass(DspState& st, TParameterStruct& pa) {
    const uint32_t n = pa.uiberechpkte;
    float* zr = st.freal1.data();
    float* zi = st.freal2.data();
    const uint32_t cut = lowCutBins(pa);
    for (uint32_t u = 0; u <= cut; ++u) {
        zr[u] = zi[u] = 0.0f;
        zr[n - u] = zi[n - u] = 0.0f;  // u = 0 clears the spare element N
    }

    // Averaging weighs the older passes down by fmitkor after each addition;
    // a factor 1 leaves the plain sums exactly as they are.
    const PassSpectra spectra{zr,
                              zi,
                              n,
                              pa.fverstgelb,
                              pa.fverstgruen,
                              pa.ucsteuer[steuer::kCombination] == steuer::kCombineAverage ? st.fmitkor : 1.0f,
                              st.fspec1.data(),
                              st.fspec2.data(),
                              st.fspec12real.data(),
                              st.fspec12imag.data()};
    if (!accumulateBinsAvx512(spectra) && !accumulateBinsAvx2(spectra)) accumulateBins(spectra, 0, n / 2);
}

}  // namespace

void datwan(DspState& st, TParameterStruct& pa) { fillBlocks(st, pa, pa.uiberechpkte); }

void fftloop(DspState& st, TParameterStruct& pa) {
    if (!buffersFitSetUp(st, pa)) return;
    // Both real channels in one complex transform: z = x1 + i x2.
    fft(st.fftplan, 0, pa.uiberechpkte, st.freal1.data(), st.freal2.data());
    accumulatePass(st, pa);
}

void transformPass(DspState& st, TParameterStruct& pa) {
    const uint32_t n = pa.uiberechpkte;
    if (!fillBlocks(st, pa, n / 2)) {
        fftloop(st, pa);
        return;
    }
    if (st.fftplan.size() == n || st.fftplan.prepare(n))
        st.fftplan.forwardUpperHalfZero(st.freal1.data(), st.freal2.data());
    accumulatePass(st, pa);
}

void kohaerenz(DspState& st, TParameterStruct& pa) {
    const uint32_t half = pa.uiberechpkte / 2;
    const std::size_t bins = std::size_t(half) + 1;
    const std::size_t segment = pa.ucseglauf > 1 ? pa.ucseglauf - 1 : 0;
    const std::size_t offset = bins * segment;
    if (!buffersFitSetUp(st, pa) || st.fspec1.size() < offset + bins || st.fspec2.size() < offset + bins ||
        st.fspec12real.size() < offset + bins || st.fspec12imag.size() < offset + bins ||
        st.fspec12betrag.size() < offset + bins || st.fkohaerenz.size() < offset + bins)
        return;

    const float* s1 = st.fspec1.data() + offset;
    const float* s2 = st.fspec2.data() + offset;
    float* betrag = st.fspec12betrag.data() + offset;
    const float* s12r = st.fspec12real.data() + offset;
    const float* s12i = st.fspec12imag.data() + offset;
    float* coherence = st.fkohaerenz.data() + offset;
    if (!coherenceBinsAvx512(s12r, s12i, s1, s2, bins, betrag, coherence, st.freal1.data()))
        coherenceBins(s12r, s12i, s1, s2, bins, betrag, coherence, st.freal1.data());

    // The last bin does not take part in the display maxima.
    int32_t at = 0;
    const auto end = static_cast<int32_t>(half);
    st.KkohaeS.fmaxkurv = 1.0f;
    st.KkreuzS.fmaxkurv = fmaxarray(1, 0, end, at, nullptr, betrag);
    st.Kspec1S.fmaxkurv = fmaxarray(1, 0, end, at, nullptr, s1);
    st.Kspec2S.fmaxkurv = fmaxarray(1, 0, end, at, nullptr, s2);
}

}  // namespace lc
