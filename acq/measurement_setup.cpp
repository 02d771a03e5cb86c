// SPDX-License-Identifier: GPL-3.0-or-later
#include "acq/measurement_setup.h"

#include <algorithm>
#include <cmath>

#include "acq/board_models.h"

namespace lc {
namespace {

constexpr uint32_t kMinPoints = 256;
constexpr uint32_t kMaxPoints = 131072;

// A quarter of the block: the correlation window spans +-uiberechsegd4
// samples around zero delay.
bool covered(const TParameterStruct& pa) {
    double c = pa.uiberechpkte * 0.25 / pa.frechfreq;
    return c >= pa.fgeslaufzeit;
}

// Doubles the FFT length up to `times` times, stopping as soon as the
// stretch is covered.
bool doublePoints(TParameterStruct& pa, int times) {
    for (int i = 0; i < times; ++i) {
        pa.uiberechpkte *= 2;
        if (covered(pa)) return true;
    }
    return false;
}

// Sets the rate and checks, then lowers it `times` times by `step` Hz.
bool lowerRate(TParameterStruct& pa, int times, float step) {
    for (int i = 0; i < times; ++i) {
        pa.frechfreq -= step;
        if (covered(pa)) return true;
    }
    return false;
}

void searchAutomatic(TParameterStruct& pa) {
    pa.frechfreq = 10000.0f;
    pa.uiberechpkte = kMinPoints;
    if (covered(pa) || doublePoints(pa, 4)) return;
    pa.frechfreq = 8000.0f;
    if (covered(pa) || doublePoints(pa, 3)) return;
    if (lowerRate(pa, 3, 1000.0f)) return;
    if (doublePoints(pa, 2)) return;
    if (lowerRate(pa, 4, 500.0f)) return;
    if (lowerRate(pa, 29, 100.0f)) return;
    pa.ucsteuer[steuer::kSamplingOutcome] = steuer::kSamplingNotCovered;
}

void searchManual(MeasurementState& st, TParameterStruct& pa) {
    // A rate lowered below 1 Hz covers any finite stretch; the bound only
    // keeps a broken stretch from looping for ever.
    while (true) {
        if (covered(pa) || doublePoints(pa, 9)) return;
        if (pa.frechfreq < 1.0f) {
            pa.ucsteuer[steuer::kSamplingOutcome] = steuer::kSamplingNotCovered;
            return;
        }
        pa.ucsteuer[steuer::kSamplingOutcome] = steuer::kSamplingLowered;
        pa.frechfreq = pa.frechfreq * 0.9f;
        st.freqmanuell = pa.frechfreq;
        pa.uiberechpkte = kMinPoints;
    }
}

// The board samples m times faster than the processed rate with an integer
// divider of its clock; every m-th sample pair is kept.
void adaptToBoardClock(const MeasurementState& st, TParameterStruct& pa) {
    double a = st.fMaxSamp / pa.frechfreq;
    double b = 262144.0 / (2.0 * pa.uieinlese);
    // The factor is stored in one byte.
    double m = std::clamp(std::trunc(std::min(a, b)), 1.0, 255.0);
    double f = m * pa.frechfreq;
    double d = std::trunc(st.fMaxClk / f) + 1.0;
    const double r = boardModel(pa.ucsteuer[steuer::kBoardModel])->clockRounding;
    pa.fabtastfrequenz = static_cast<float>(std::trunc(st.fMaxClk / d + r));
    pa.frechfreq = static_cast<float>(pa.fabtastfrequenz / m);
    pa.ucfreqzahl = static_cast<uint8_t>(m);
}

}  // namespace

void paralv(TParameterStruct& pa) {
    const int n = steuer::sectionIndex(pa.ucsteuer);
    const int k = steuer::kindIndex(pa.ucsteuer);
    switch (pa.ucsteuer[steuer::kThreePointPhase]) {
        case 0: {
            float t = 0.0f, l = 0.0f;
            for (int s = 0; s <= n; ++s) {
                if (pa.fvschall[s][n][k] != 0.0f) t += pa.flaenge[s][n][k] / pa.fvschall[s][n][k];
                pa.flaufzeit[s][n][k] = t;
                l += pa.flaenge[s][n][k];
                pa.flae[s][n][k] = l;
            }
            pa.fgeslaufzeit = pa.flaufzeit[n][n][k];
            break;
        }
        case 1:
            pa.fgeslaufzeit = pa.flaenge3pkt[0] / pa.fvschall[0][0][0];
            pa.flae[0][0][0] = pa.flaenge3pkt[0];
            break;
        default:
            pa.fgeslaufzeit = pa.flaenge3pkt[1] / pa.fvschall[0][0][0];
            pa.flae[0][0][0] = pa.flaenge3pkt[1];
            break;
    }
    if (k != 0) pa.fgeslaufzeit *= 2.0f;
}

void parameter(MeasurementState& st, TParameterStruct& pa) {
    paralv(pa);
    pa.ucsteuer[steuer::kSamplingOutcome] = steuer::kSamplingCovered;
    pa.uiberechpkte = kMinPoints;
    if (!std::isfinite(pa.fgeslaufzeit)) {
        // No rate covers an undefined stretch; keep a valid state.
        if (pa.ucsteuer[steuer::kManualSampling] == 0 || !(pa.frechfreq > 0.0f)) pa.frechfreq = 10000.0f;
        pa.ucsteuer[steuer::kSamplingOutcome] = steuer::kSamplingNotCovered;
    } else if (pa.ucsteuer[steuer::kManualSampling] == 0) {
        searchAutomatic(pa);
    } else {
        if (!(pa.frechfreq > 0.0f) || !std::isfinite(pa.frechfreq)) pa.frechfreq = 10000.0f;
        searchManual(st, pa);
    }
    // Copied out first: a reference cannot bind to a field of a packed record.
    const uint32_t points = pa.uiberechpkte;
    pa.uiberechpkte = std::clamp(points, kMinPoints, kMaxPoints);
    if (!hasBoard(pa.ucsteuer[steuer::kBoardModel])) {
        pa.fabtastfrequenz = pa.frechfreq;
        pa.ucfreqzahl = 1;
    }
    uibereseg(pa);
    if (hasBoard(pa.ucsteuer[steuer::kBoardModel])) adaptToBoardClock(st, pa);
    pa.ffreqinc = pa.frechfreq / pa.uiberechpkte;
    pa.fzeitinc = 1.0f / pa.frechfreq;
    pa.idel = std::max<int32_t>(1, static_cast<int32_t>(pa.uiberechpkte * 0.001));
}

void uibereseg(TParameterStruct& pa) {
    pa.ucseglauf = 1;
    pa.ucseg = 1;
    pa.uiberechd2 = pa.uiberechpkte / 2;
    pa.uiberechd10 = pa.uiberechpkte / 10;
    pa.uiberechd4 = pa.uiberechpkte / 4;
    pa.uiberech3d4 = 3 * pa.uiberechd4;
    pa.uiberechseg = pa.ucseg * pa.uiberechpkte;
    pa.uiberechsegd2 = pa.uiberechseg / 2;
    pa.uiberechsegd4 = pa.uiberechseg / 4;
    pa.uieinlese = (pa.ucseg + 1) * pa.uiberechd4;
}

void arrayspei(MeasurementState& st, const TParameterStruct& pa) {
    const std::size_t columns = std::max<std::size_t>(pa.uieinlese,
                                                      static_cast<std::size_t>(std::max(0, st.scrachsStruct.ixpix)));
    for (auto* buffer : {&st.ikanal1, &st.ikanal2, &st.ikanal3, &st.ikanal4, &st.ikurve, &st.ikor, &st.ikortop,
                         &st.ispec1, &st.ispec2, &st.ispec12real, &st.ispec12imag, &st.ispec12betrag, &st.ikohaerenz})
        buffer->assign(columns, 0);
    st.freal1.assign(pa.uiberechpkte + 1, 0.0f);
    st.freal2.assign(pa.uiberechpkte + 1, 0.0f);
    const std::size_t bins = (pa.uiberechpkte / 2 + 1) * std::size_t(pa.ucseg);
    // An untouched power spectrum stays finite under a logarithm or a division.
    st.fspec1.assign(bins, 1.0e-20f);
    st.fspec2.assign(bins, 1.0e-20f);
    st.fspec12real.assign(bins, 0.0f);
    st.fspec12imag.assign(bins, 0.0f);
    for (auto* buffer : {&st.fspec12betrag, &st.fkohaerenz, &st.fkor, &st.fkortop}) buffer->assign(bins, 0.0f);
    // The transfer block only where a board scans into it: half a megabyte
    // less to clear and to keep in the cache for a recording or simulation.
    if (hasBoard(pa.ucsteuer[steuer::kBoardModel]))
        st.ADValues.assign(kADValuesCount, 0);
    else
        std::vector<uint16_t>().swap(st.ADValues);
    // The transform tables too, so no pass allocates.
    st.fftplan.prepare(pa.uiberechpkte);
}

void arrayloe(MeasurementState& st) {
    for (auto* buffer : {&st.ikanal1, &st.ikanal2, &st.ikanal3, &st.ikanal4, &st.ikurve, &st.ikor, &st.ikortop,
                         &st.ispec1, &st.ispec2, &st.ispec12real, &st.ispec12imag, &st.ispec12betrag, &st.ikohaerenz})
        std::vector<int32_t>().swap(*buffer);
    // Each with its own placement.
    for (auto* buffer : {&st.freal1, &st.freal2}) *buffer = SpectrumBuffers::TransformBuffer(buffer->get_allocator());
    for (auto* buffer : {&st.fspec1, &st.fspec2, &st.fspec12real, &st.fspec12imag, &st.fspec12betrag, &st.fkohaerenz,
                         &st.fkor, &st.fkortop})
        std::vector<float>().swap(*buffer);
    std::vector<uint16_t>().swap(st.ADValues);
}

void abfreqopt(MeasurementState& st, TParameterStruct& pa) {
    arrayloe(st);
    parameter(st, pa);
    arrayspei(st, pa);
}

}  // namespace lc
