// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/peak_rating.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dsp/array_search.h"

namespace lc {

namespace {

// Adds a candidate to the list ordered by descending value; equal values
// keep the order in which they were found, and a full list keeps its
// largest kMaxPeaks values.
void insertCandidate(float value, int32_t index, int32_t& count, float* values, int32_t* indices) {
    if (count == kMaxPeaks) {
        if (!(value > values[kMaxPeaks])) return;
        --count;  // the smallest one makes room
    }
    int32_t at = count + 1;
    while (at > 1 && value > values[at - 1]) {
        values[at] = values[at - 1];
        indices[at] = indices[at - 1];
        --at;
    }
    values[at] = value;
    indices[at] = index;
    ++count;
}

void singleEntry(float value, int32_t index, float* fmaxwerte, int32_t* iadrwerte) {
    fmaxwerte[0] = 1.0f;
    iadrwerte[0] = 1;
    fmaxwerte[1] = value;
    iadrwerte[1] = index;
}

}  // namespace

void maxarrayberech(int32_t ianf, int32_t iend, int32_t istauch, const float* ffunction, float* fmaxwerte,
                    int32_t* iadrwerte) {
    const int32_t width = std::max(istauch, 1);  // a zero width would never advance
    int32_t at = 0;
    if (ianf >= iend) {
        singleEntry(ffunction[ianf], ianf, fmaxwerte, iadrwerte);
        return;
    }
    // Up to three blocks: the largest block maximum, that is the first
    // largest value of the whole range.
    if (int64_t(ianf) + 3 * int64_t(width) >= iend) {
        const float value = fmaxarray(1, ianf, iend, at, nullptr, ffunction);
        singleEntry(value, ianf + at, fmaxwerte, iadrwerte);
        return;
    }

    // Full blocks only; a short tail is not examined.
    const int32_t blocks = (iend - ianf) / width;
    auto blockMax = [&](int32_t b, int32_t& index) {
        const int32_t first = ianf + b * width;
        const float value = fmaxarray(1, first, first + width, at, nullptr, ffunction);
        index = first + at;
        return value;
    };

    int32_t count = 0;
    int32_t curIndex = 0, nextIndex = 0;
    float cur = blockMax(0, curIndex);
    float next = blockMax(1, nextIndex);
    if (cur >= next) insertCandidate(cur, curIndex, count, fmaxwerte, iadrwerte);
    for (int32_t b = 1; b < blocks - 1; ++b) {
        const float prev = cur;
        cur = next, curIndex = nextIndex;
        next = blockMax(b + 1, nextIndex);
        if (cur > prev && cur > next) insertCandidate(cur, curIndex, count, fmaxwerte, iadrwerte);
    }
    if (next > cur) insertCandidate(next, nextIndex, count, fmaxwerte, iadrwerte);

    fmaxwerte[0] = float(count);
    iadrwerte[0] = count;
}

void bewertkkf(AnalysisScalars& st, TParameterStruct& pa) {
    float* r = st.fbewertkkf;
    const float* values = st.fmawe;
    const int32_t* where = st.iadrmawe;
    const int32_t zero = static_cast<int32_t>(pa.uiberechsegd4);
    const float t = pa.fgeslaufzeit;
    const float dt = pa.fzeitinc;

    // Travel times to both channels for the two highest maxima.
    const float tau0 = float(where[1] - zero) * dt;
    const float tau1 = float(where[2] - zero) * dt;
    const float a0 = (t + tau0) / 2.0f, b0 = (t - tau0) / 2.0f;
    const float a1 = (t + tau1) / 2.0f, b1 = (t - tau1) / 2.0f;
    const float limit = 0.02f * t;

    float position = 0.0f;
    if (a0 < limit) position = 2.0f;  // at channel 1
    if (b0 < limit) position = 3.0f;  // at channel 2
    if ((a0 < limit && b1 < limit) || (b0 < limit && a1 < limit)) position = 4.0f;
    if (dt > 0.0f && double(std::abs(where[1] - zero)) <= double(std::trunc(t / (100.0f * dt))))
        position = 1.0f;  // at zero delay
    r[bewert::kPositionClass] = position;

    // Spread of the maxima heights; at least two values take part.
    const int32_t n = std::clamp(where[0], 0, kMaxPeaks);
    const int32_t used = std::max(n, 2);
    double sum = 0.0, squares = 0.0;
    for (int32_t i = 1; i <= used; ++i) {
        sum += values[i];
        squares += double(values[i]) * values[i];
    }
    const double mean = sum / used;
    const double variance = (squares - used * mean * mean) / (used - 1);
    const float sigma = variance > 0.0 ? float(std::sqrt(variance)) : 0.0f;
    const float m = mean > 0.0 ? float(mean) : 0.01f;
    st.fmittmax = m;
    st.fsigmamax = sigma;
    r[bewert::kMean] = m;
    r[bewert::kSigma] = sigma;
    r[bewert::kSpread] = sigma / m;
    r[bewert::kCurve] = pa.ucsteuer[steuer::kResultCurve];
    r[bewert::kWindow] = pa.ucsteuer[steuer::kWindow];
    r[bewert::kBandLow] = float(pa.iculispec);
    r[bewert::kBandHigh] = float(pa.icurespec);

    // A peak at zero delay or at a sensor is rarely the leak.
    float score = r[bewert::kSpread] / 1.3f;
    if (position == 1.0f)
        score *= 1.0f / 6.0f;
    else if (position >= 2.0f)
        score *= 1.0f / 3.0f;
    r[bewert::kScore1] = score;
    const float highest = values[1] > 0.0f ? values[1] : 0.01f;
    r[bewert::kScore2] = score * values[2] / highest;
    r[bewert::kScore3] = score * values[3] / highest;
    r[bewert::kPeak1] = float(where[1]);
    r[bewert::kPeak2] = float(where[2]);
    r[bewert::kPeak3] = float(where[3]);
}

int bewertvergleich(float* fa1, const float* fa2) {
    if (fa1[bewert::kScore1] < fa2[bewert::kScore1]) {
        std::copy(fa2, fa2 + bewert::kCount, fa1);
        return 2;
    }
    return 1;
}

}  // namespace lc
